/*
 * Checks helpers for lists and other sequences: circular stepping, lookup with a chosen equality,
 * ordering, joining, filtering, trimming, a compile-time search for a generic base, and random
 * picks. Small literal lists keep the expected results easy to work out by hand. Only the random
 * picks use the fixture's host; the null filter creates a host of its own to get a dead handle.
 * Two failures are kept apart: taking from an empty list reports a missing element, while wrapping
 * an index in it reports a zero modulus.
 */
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../framework_fixture.h"
#include "framework/core/ostrel_exception.h"
#include "framework/core/singleton_module.h"
#include "framework/utility/list_utility.h"
#include "framework/utility/reference_equality_comparer.h"
#include "framework/utility/sequence_extensions.h"

namespace {

using namespace Lumfield::Ostrel::Common::Utility;
using Lumfield::Ostrel::Common::Core::InvalidOperationError;
using Lumfield::Ostrel::Common::Core::OstrelCommonException;
using framework_testing::MessageOf;

// Wrapping uses the list's size as the modulus, so an empty list surfaces as a modulo by zero with
// this text.
const std::string kZeroModulus =
    "mod is out of range with a value of 0\nDetails: Right-hand side operand a modulo operation cannot be 0.";

struct NextIndexCase {
    int current;
    int next;
};
void PrintTo(const NextIndexCase& c, std::ostream* os) { *os << "from " << c.current; }
class NextIndexCircularTest : public ::testing::TestWithParam<NextIndexCase> {};
TEST_P(NextIndexCircularTest, WrapsOnAListOfFive) {
    const std::vector<std::string> list{"a", "b", "c", "d", "e"};
    EXPECT_EQ(Extensions::GetNextIndexCircular(list, GetParam().current), GetParam().next);
    EXPECT_EQ(Extensions::GetNextItemCircular(list, GetParam().current), list[static_cast<std::size_t>(GetParam().next)]);
}
// In effect the index is wrapped and then advanced: 7 gives 2 and then 3, -6 gives 4 and then 0.
// 2147483647 gives 2 and then 3; adding 1 to it before wrapping would overflow an int.
INSTANTIATE_TEST_SUITE_P(Cases, NextIndexCircularTest,
                         ::testing::Values(NextIndexCase{0, 1}, NextIndexCase{4, 0}, NextIndexCase{-1, 0},
                                           NextIndexCase{7, 3}, NextIndexCase{-6, 0}, NextIndexCase{2147483647, 3}));

TEST(SequenceTest, NextByItemUsesTheFirstPositionAndAMissingItemGivesZero) {
    const std::vector<std::string> list{"a", "b", "a", "c"};
    EXPECT_EQ(Extensions::GetNextIndexCircular(list, std::string("a")), 1);
    EXPECT_EQ(Extensions::GetNextIndexCircular(list, std::string("c")), 0);
    // A missing item counts as position -1, and the index after that is 0. The last item gives 0
    // too, so a caller cannot tell the two apart.
    EXPECT_EQ(Extensions::GetNextIndexCircular(list, std::string("zz")), 0);
    EXPECT_EQ(Extensions::GetNextItemCircular(list, std::string("b")), "a");
    // An int argument on a list of ints is an index, never an item.
    const std::vector<int> numbers{10, 20, 30};
    EXPECT_EQ(Extensions::GetNextIndexCircular(numbers, 20), 0);  // 20 mod 3 = 2, next 0
}

TEST(SequenceTest, AComparerDecidesEquality) {
    std::string a = "x", b = "x", c = "y";
    // a and b hold equal text in separate objects. Looking up &b must give 1, where a comparison
    // of the text would already stop at 0.
    const std::array<const std::string*, 3> list{&a, &b, &c};
    const auto& identity = ReferenceEqualityComparer<std::string>::Default();
    EXPECT_EQ(Extensions::IndexOf(list, &b, identity), 1);
    EXPECT_EQ(Extensions::GetNextIndexCircular(list, &c, identity), 0);
    EXPECT_EQ(Extensions::GetNextItemCircular(list, &a, identity), &b);
    const std::vector<std::string> words{"x", "x", "y"};
    EXPECT_EQ(Extensions::IndexOf(words, std::string("x")), 0);
    EXPECT_EQ(Extensions::IndexOf(words, std::string("q")), -1);
    // Equality by length alone makes "y" match the first "x", hence 0.
    EXPECT_EQ(Extensions::IndexOf(words, std::string("y"), [](const std::string& l, const std::string& r) {
                  return l.size() == r.size();
              }),
              0);
    EXPECT_TRUE(identity.Equals(a, a));
    EXPECT_FALSE(identity.Equals(a, b));
    // A reference and a pointer to the same object must hash alike, since both name the same key.
    EXPECT_EQ(identity.GetHashCode(a), identity.GetHashCode(&a));
    EXPECT_EQ(&identity, &ReferenceEqualityComparer<std::string>::Default());
}

TEST(SequenceTest, EmptyListsFailClearly) {
    const std::vector<int> empty;
    EXPECT_EQ(MessageOf<OstrelCommonException>([&] { Extensions::WrapIndex(empty, 3); }), kZeroModulus);
    EXPECT_EQ(MessageOf<OstrelCommonException>([&] { Extensions::GetNextIndexCircular(empty, 0); }), kZeroModulus);
    std::vector<int> list;
    EXPECT_EQ(MessageOf<InvalidOperationError>([&] { Extensions::PopLast(list); }), "Sequence contains no elements");
    EXPECT_EQ(MessageOf<InvalidOperationError>([&] { ListUtility::RemoveLast(list); }),
              "Sequence contains no elements");
}

TEST(SequenceTest, IndexChecksAndWrapping) {
    const std::deque<int> list{1, 2, 3};
    EXPECT_TRUE(Extensions::ContainsIndex(list, 0));
    EXPECT_TRUE(Extensions::ContainsIndex(list, 2));
    EXPECT_FALSE(Extensions::ContainsIndex(list, 3));
    EXPECT_FALSE(Extensions::ContainsIndex(list, -1));
    EXPECT_EQ(Extensions::WrapIndex(list, -4), 2);
}

TEST(SequenceTest, ElementsOrderingAndText) {
    EXPECT_TRUE(Extensions::HasSameElementsWith(std::vector<int>{3, 1, 2, 1}, std::vector<int>{1, 1, 3, 2}));
    // Both lists have three elements and the values 1 and 2; only the repeats differ, so the
    // comparison has to count duplicates.
    EXPECT_FALSE(Extensions::HasSameElementsWith(std::vector<int>{1, 2, 2}, std::vector<int>{1, 1, 2}));
    EXPECT_FALSE(Extensions::HasSameElementsWith(std::vector<int>{1, 2}, std::vector<int>{1, 2, 2}));
    EXPECT_EQ(Extensions::Order(std::vector<int>{3, 1, 2}), (std::vector<int>{1, 2, 3}));
    // Stable: equal keys keep their order.
    struct Keyed {
        int key;
        char tag;
        bool operator<(const Keyed& other) const { return key < other.key; }
    };
    // The two 1s come first in their input order, b then d, followed by a and c.
    const auto ordered = Extensions::Order(std::vector<Keyed>{{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}});
    std::string tags;
    for (const auto& k : ordered) tags += k.tag;
    EXPECT_EQ(tags, "bdac");
    EXPECT_EQ(Extensions::Repeat(std::string("ab"), 3), (std::vector<std::string>{"ab", "ab", "ab"}));
    EXPECT_TRUE(Extensions::Repeat(7, 0).empty());
    EXPECT_EQ(Extensions::JoinToString(std::vector<int>{1, 2, 3}, ", "), "1, 2, 3");
    // Booleans are spelled True and False, not as the 1 and 0 that a C++ stream gives by default.
    EXPECT_EQ(Extensions::JoinToString(std::vector<bool>{true, false}, "|"), "True|False");
    EXPECT_EQ(Extensions::JoinToString(std::vector<int>{}, ", "), "");
    EXPECT_EQ(Utils::Identity(5), 5);
    std::pair<std::string, int> kvp{"k", 4};
    std::string key;
    int value = 0;
    Extensions::Deconstruct(kvp, key, value);
    EXPECT_EQ(key, "k");
    EXPECT_EQ(value, 4);
}

TEST(SequenceTest, WhereNotNullIsAPlainAbsenceTest) {
    int a = 1, b = 2;
    EXPECT_EQ(Extensions::WhereNotNull(std::vector<int*>{&a, nullptr, &b, nullptr}), (std::vector<int*>{&a, &b}));
    EXPECT_EQ(Extensions::WhereNotNull(std::vector<std::optional<int>>{1, std::nullopt, 3}).size(), 2u);
    host::Host host(framework_testing::QuietOptions());
    auto& gone = host.CreateObject("Gone");
    // One handle points at an object and one is null. Destroying the object does not remove the
    // first from the result, since the filter asks whether a handle was set and not whether its
    // object lives.
    const std::vector<host::Ref<host::SceneObject>> refs{&gone, nullptr};
    host.DestroyImmediate(gone);
    // A dead handle is not an absent one.
    EXPECT_EQ(Extensions::WhereNotNull(refs).size(), 1u);
}

TEST(SequenceTest, TrimEndPopLastAndListUtility) {
    std::vector<int> ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The argument is the greatest length to keep, not the number to remove, as the list of three
    // shows: a limit of 5 leaves it unchanged.
    Extensions::TrimEnd(ten, 5);
    EXPECT_EQ(ten, (std::vector<int>{0, 1, 2, 3, 4}));
    std::vector<int> three{0, 1, 2};
    Extensions::TrimEnd(three, 5);
    EXPECT_EQ(three, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Extensions::PopLast(three), 2);
    EXPECT_EQ(three, (std::vector<int>{0, 1}));

    EXPECT_EQ(ListUtility::GetLast(three), 1);
    // On an empty list GetLast gives a default value, here null or an empty string, where PopLast
    // and RemoveLast throw.
    EXPECT_EQ(ListUtility::GetLast(std::vector<int*>{}), nullptr);
    EXPECT_EQ(ListUtility::GetLast(std::vector<std::string>{}), "");
    std::vector<char> letters{'a', 'b', 'c', 'd'};
    // The last element takes the freed place, which avoids shifting the rest but loses the order:
    // removing b from a, b, c, d leaves a, d, c.
    ListUtility::RemoveAtFast(letters, 1);
    EXPECT_EQ(letters, (std::vector<char>{'a', 'd', 'c'}));
    ListUtility::RemoveAtFast(letters, 2);
    EXPECT_EQ(letters, (std::vector<char>{'a', 'd'}));
    ListUtility::Resize(letters, 4, 'z');
    EXPECT_EQ(letters, (std::vector<char>{'a', 'd', 'z', 'z'}));
    ListUtility::Resize(letters, 1, 'z');
    EXPECT_EQ(letters, (std::vector<char>{'a'}));
    EXPECT_THROW(ListUtility::Resize(letters, -1, 'z'), OstrelCommonException);
    // The list holds a single letter by now, so 1 is the first index out of range.
    EXPECT_THROW(ListUtility::RemoveAtFast(letters, 1), OstrelCommonException);
    ListUtility::RemoveLast(letters);
    EXPECT_TRUE(letters.empty());
}

template <class A, class B>
struct Generic {};
struct ClosedChild : Generic<int, char> {};
struct Grandchild : ClosedChild {};
struct Unrelated {};

TEST(SequenceTest, ClosedGenericAncestorsAreFoundAtCompileTime) {
    const std::type_info* found = &typeid(void);
    // The match is two levels up, through ClosedChild. The search also accepts the type itself, as
    // the case with two floats shows.
    EXPECT_TRUE((Extensions::TryGetClosedGenericAncestorType<Grandchild, Generic>(found)));
    EXPECT_EQ(*found, typeid(Generic<int, char>));
    EXPECT_TRUE((Extensions::TryGetClosedGenericAncestorType<Generic<float, float>, Generic>(found)));
    EXPECT_EQ(*found, (typeid(Generic<float, float>)));
    // found still holds the previous match here, so the null that follows shows that a failed
    // search clears the output.
    EXPECT_FALSE((Extensions::TryGetClosedGenericAncestorType<Unrelated, Generic>(found)));
    EXPECT_EQ(found, nullptr);
}

class RandomSequenceTest : public framework_testing::FrameworkTest {};

TEST_F(RandomSequenceTest, RandomPicksStayInsideTheListAndCoverIt) {
    const std::vector<std::string> list{"a", "b", "c"};
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 300; ++i) {
        const int index = Extensions::GetRandomIndex(list);
        ASSERT_TRUE(Extensions::ContainsIndex(list, index));
        ++seen[static_cast<std::size_t>(index)];
        const std::string& item = Extensions::GetRandomItem(list);
        ASSERT_NE(std::find(list.begin(), list.end(), item), list.end());
    }
    // About 100 hits are expected for each of the 3 items in 300 draws; a floor of 50 leaves wide
    // room for chance.
    for (int count : seen) EXPECT_GT(count, 50);
    EXPECT_THROW(Extensions::GetRandomIndex(std::vector<int>{}), InvalidOperationError);
}

}  // namespace
