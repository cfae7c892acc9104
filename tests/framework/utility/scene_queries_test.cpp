/*
 * Checks queries that pick components, points or scene objects out of a list, the generic
 * selection by a computed criterion, and the text summary of an object's members. The scene
 * queries use objects placed in the fixture's host, the selection test needs no host, and the
 * summary test makes its own so that it can destroy an object. The rules that matter throughout
 * are ties, empty input and absent values.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../framework_fixture.h"
#include "framework/core/standard_errors.h"
#include "framework/utility/object_summary.h"
#include "framework/utility/scene_query_utility.h"
#include "framework/utility/selection_utilities.h"

namespace {

using namespace Lumfield::Ostrel::Common::Utility;
using Lumfield::Ostrel::Common::Core::InvalidOperationError;
using framework_testing::MessageOf;
using host::Vec3;

struct Target : host::Component {};

class SceneQueriesTest : public framework_testing::FrameworkTest {
protected:
    host::SceneObject& At(const std::string& name, Vec3 position) {
        host::SceneObject& object = Host().CreateObject(name);
        object.GetTransform().SetPosition(position);
        return object;
    }
};

TEST_F(SceneQueriesTest, SelectComponentKeepsOneEntryPerElement) {
    auto& plain = At("Plain", {});
    auto& marked = At("Marked", {});
    Target& target = marked.AddComponent<Target>();
    const std::vector<host::SceneObject*> objects{&plain, &marked};
    // The result lines up with the input, with a null where an object has no Target;
    // FirstComponent passes over such nulls.
    EXPECT_EQ(SceneQueryUtility::SelectComponent<Target>(objects), (std::vector<Target*>{nullptr, &target}));
    EXPECT_EQ(SceneQueryUtility::FirstComponent<Target>(objects), &target);
    const std::vector<host::Component*> components{&target};
    EXPECT_EQ(SceneQueryUtility::FirstComponentOrDefault<Target>(components), &target);
    // The third member is null in both hits, so the component has to be found through the scene
    // object.
    const std::vector<host::RaycastHit> hits{{1.0f, {}, nullptr, &plain}, {2.0f, {}, nullptr, &marked}};
    EXPECT_EQ(SceneQueryUtility::SelectComponent<Target>(hits), (std::vector<Target*>{nullptr, &target}));
    const std::vector<host::SceneObject*> none{&plain};
    EXPECT_EQ(SceneQueryUtility::FirstComponentOrDefault<Target>(none), nullptr);
    EXPECT_EQ(MessageOf<InvalidOperationError>([&] { SceneQueryUtility::FirstComponent<Target>(none); }),
              "Sequence contains no elements");
}

TEST_F(SceneQueriesTest, ClosestAndFarthestLetTheLastOfEqualsWin) {
    // The first and third points are both 1 from the origin, the second and fourth both 3, so the
    // expected results show the later point of each pair winning.
    const std::vector<Vec3> points{{1, 0, 0}, {0, 3, 0}, {-1, 0, 0}, {0, -3, 0}};
    EXPECT_EQ(SceneQueryUtility::SelectClosest(points, Vec3(0)), Vec3(-1, 0, 0));
    EXPECT_EQ(SceneQueryUtility::SelectFarthest(points, Vec3(0)), Vec3(0, -3, 0));
    EXPECT_EQ(SceneQueryUtility::SelectClosest(points, Vec3(0, 2, 0)), Vec3(0, 3, 0));

    auto& near = At("Near", {1, 0, 0});
    auto& far = At("Far", {5, 0, 0});
    const std::vector<host::SceneObject*> objects{&far, &near};
    EXPECT_EQ(SceneQueryUtility::SelectClosest(objects, Vec3(0)), &near);
    const std::vector<host::Transform*> transforms{&near.GetTransform(), &far.GetTransform()};
    EXPECT_EQ(SceneQueryUtility::SelectFarthest(transforms, Vec3(0)), &far.GetTransform());

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Comparisons with NaN are false, so the leader at the origin cannot defend its place and the
    // NaN point replaces it.
    EXPECT_TRUE(std::isnan(SceneQueryUtility::SelectClosest(std::vector<Vec3>{{0, 0, 0}, {nan, 0, 0}}, Vec3(0)).x));
}

TEST(SelectionUtilitiesTest, ComputesEachCriteriaOnceAndFailsWhenEmpty) {
    int computed = 0;
    const std::vector<std::string> words{"ab", "abcd", "a", "abcd"};
    // The comparer returns true to keep the leader. Lengths 2, 4, 1 and 4 make the second word the
    // leader, and >= holds it there to the end. Four computations for four words show that the
    // leader's length is remembered, not computed again for each contender.
    const std::string longest = SelectionUtilities::SelectFittest(
        words,
        [&](const std::string& w) {
            ++computed;
            return w.size();
        },
        [](std::size_t leader, std::size_t contender) { return leader >= contender; });
    EXPECT_EQ(longest, "abcd");
    EXPECT_EQ(computed, 4);
    const SelectionUtilities::CriteriaCalculator<int, int> same = [](const int& x) { return x; };
    const SelectionUtilities::CriteriaComparer<int> keep = [](const int&, const int&) { return true; };
    EXPECT_EQ(MessageOf<InvalidOperationError>([&] { SelectionUtilities::SelectFittest(std::vector<int>{}, same, keep); }),
              "Sequence contains no elements");
}

// --- member listings ---------------------------------------------------

enum class Moment { Early, Late };
// Found by argument-dependent lookup, so it has to share a namespace with Moment. Unnamed has no
// such function, and its value One is therefore printed as 1.
std::string_view EnumValueName(Moment m) { return m == Moment::Early ? "Early" : "Late"; }
enum class Unnamed { Zero, One };

struct DebugMenuOpenedEvent {
    host::Ref<host::SceneObject> DebugMenu;
    Moment when = Moment::Late;
    Unnamed raw = Unnamed::One;
    float scale = 0.5f;
    std::optional<std::string> note;

    Moment When() const { return when; }
    void ListMembers(MemberListing& listing) const {
        // Listed ahead of the properties yet printed after them, which shows that the summary
        // groups by kind and not by call order.
        listing.Field("DebugMenu", DebugMenu);
        listing.Property("When", When());
        listing.Property("Raw", raw);
        listing.Property("Scale", scale);
        listing.Property("Note", note);
    }
};

// Has no ListMembers, so its summary is empty rather than an error.
struct Silent {
    int value = 3;
};

TEST(ObjectSummaryTest, PropertiesFirstThenFieldsEachOnALine) {
    host::Host host(framework_testing::QuietOptions());
    auto& menu = host.CreateObject("Debug Menu");
    DebugMenuOpenedEvent e;
    // A handle that was never set and an empty optional both print as blank.
    EXPECT_EQ(Extensions::ToObjectSummaryString(e), "When: Late\nRaw: 1\nScale: 0.5\nNote: \nDebugMenu: \n");
    e.DebugMenu = &menu;
    e.note = "hi";
    EXPECT_EQ(Extensions::ToObjectSummaryString(e), "When: Late\nRaw: 1\nScale: 0.5\nNote: hi\nDebugMenu: Debug Menu\n");
    host.DestroyImmediate(menu);
    // A handle whose object was destroyed prints null, unlike one that was never set.
    EXPECT_EQ(Extensions::ToObjectSummaryString(e), "When: Late\nRaw: 1\nScale: 0.5\nNote: hi\nDebugMenu: null\n");
    EXPECT_EQ(Extensions::ToObjectSummaryString(Silent{}), "");
}

}  // namespace
