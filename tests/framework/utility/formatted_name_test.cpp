/*
 * Checks how type names are shortened for display, from a compile-time type as well as from a
 * type_info or its text, and how Before cuts a string at a phrase. The sample types sit in named,
 * nested and unnamed scopes, so the checks show which parts of a qualified name are dropped.
 */
#include "framework/utility/formatted_name.h"

#include <map>
#include <ostream>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "framework/utility/text_extensions.h"

namespace game {
struct LevelCompletedEvent {};
struct Outer {
    struct Nested {};
};
}  // namespace game

namespace messaging {
template <class T>
class EventBus {};
}  // namespace messaging

namespace {
struct Local {};
template <class A, class B>
struct Pair {};
struct Renamed {};
}  // namespace

// The specialisation has to stand before the first use of GetFormattedName with Renamed, and
// outside the unnamed namespace.
template <>
struct Lumfield::Ostrel::Common::Utility::FormattedTypeName<Renamed> {
    static std::string Get() { return "Shown"; }
};

namespace {

using namespace Lumfield::Ostrel::Common::Utility;
using messaging::EventBus;

TEST(FormattedNameTest, PlainTypesGiveTheirSimpleNameGenericOnesTheirArguments) {
    EXPECT_EQ(Utils::GetFormattedName<game::LevelCompletedEvent>(), "LevelCompletedEvent");
    EXPECT_EQ(Utils::GetFormattedName<game::Outer::Nested>(), "Nested");
    EXPECT_EQ(Utils::GetFormattedName<Local>(), "Local");
    EXPECT_EQ(Utils::GetFormattedName<EventBus<game::LevelCompletedEvent>>(), "EventBus<LevelCompletedEvent>");
    EXPECT_EQ((Utils::GetFormattedName<Pair<Local, EventBus<game::Outer::Nested>>>()), "Pair<Local, EventBus<Nested>>");
    // A specialised name is used wherever the type appears as an argument.
    EXPECT_EQ((Utils::GetFormattedName<Pair<Renamed, int>>()), "Pair<Shown, int>");
}

TEST(FormattedNameTest, TheRunTimeFormAppliesTheSameRule) {
    EXPECT_EQ(Extensions::GetFormattedName(typeid(Pair<Local, game::Outer::Nested>)), "Pair<Local, Nested>");
    // A type_info carries the defaulted arguments too, so the comparer and allocator of the map
    // show up.
    EXPECT_EQ(Extensions::GetFormattedName(typeid(std::map<int, Local>)),
              "map<int, Local, less<int>, allocator<pair<int const, Local>>>");
    // Only the part after the last :: outside the angle brackets counts, so the whole Bus
    // qualifier falls away with its arguments.
    EXPECT_EQ(Extensions::FormatTypeName("ns::Bus<ns::Ev, ns::Bus<int, (anonymous namespace)::Anon> >::Inner"),
              "Inner");
    EXPECT_EQ(Extensions::FormatTypeName("ns::Bus<ns::Ev, ns::Bus<int, (anonymous namespace)::Anon> >"),
              "Bus<Ev, Bus<int, Anon>>");
}

struct BeforeCase {
    std::string text;
    std::string phrase;
    std::string expected;
};
void PrintTo(const BeforeCase& c, std::ostream* os) { *os << c.text << " / " << c.phrase; }

class BeforeTest : public ::testing::TestWithParam<BeforeCase> {};

TEST_P(BeforeTest, CutsBeforeTheFirstOccurrence) {
    EXPECT_EQ(Extensions::Before(GetParam().text, GetParam().phrase), GetParam().expected);
}

// A phrase that does not occur leaves the text whole, and the match is case-sensitive, so "B" is
// not found in "abc". An empty phrase matches at position 0 and gives an empty result.
INSTANTIATE_TEST_SUITE_P(Cases, BeforeTest,
                         ::testing::Values(BeforeCase{"List`1", "`", "List"}, BeforeCase{"Plain", "`", "Plain"},
                                           BeforeCase{"a-b-c", "-", "a"}, BeforeCase{"abc", "B", "abc"},
                                           BeforeCase{"abc", "", ""}, BeforeCase{"", "x", ""}));

}  // namespace
