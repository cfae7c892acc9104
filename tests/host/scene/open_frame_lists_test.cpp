// The frame lists are open: a layer above the host declares a list of its
// own kinds and reads it like the host's, and the transform's one change
// hook tells what changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/core/errors.h"
#include "host/host.h"
#include "host/render/mesh_renderer.h"
#include "host/scene/transform_watch.h"
#include "support/quiet_host.h"

namespace {

using host::Component;
using host::Host;
using host::SceneObject;
using host::Vec3;

// Declares frame lists outside the host and checks that the host maintains them, then checks what
// transform watches report. A component type names its lists through the FrameListsJoined alias,
// and membership then follows the enabled state and the active hierarchy. List order follows the
// hierarchy, not the order in which components were added. The watch test attaches two kinds of
// callback to one transform and runs a table of changes whose later entries depend on the earlier
// ones.
class Badge;
class ShinyBadge;
// Lists a layer above the host declares for its own kinds.
struct BadgeList : host::FrameList<Badge> {};
struct ShineList : host::FrameList<ShinyBadge> {};

class Badge : public Component {
public:
    using FrameListsJoined = host::JoinsFrameLists<BadgeList>;
};
// Declares nothing: takes its base's list.
class PlainBadge final : public Badge {};
// Adds a list to its base's, and updates.
class ShinyBadge final : public Badge {
public:
    using FrameListsJoined = host::JoinsFrameLists<Badge::FrameListsJoined, ShineList>;
    // Lets the test see that one frame brings exactly one update.
    int updates = 0;

protected:
    // This override is what puts the type in the host's updating list; the other badge types have
    // none and stay out of it.
    void OnUpdate() override { ++updates; }
};

TEST(OpenFrameLists, AListDeclaredAboveTheHostIsKeptLikeTheHostsOwn) {
    Host h(testing_support::QuietOptions());
    SceneObject& first = h.CreateObject("first");
    SceneObject& second = h.CreateObject("second");
    SceneObject& child = h.CreateObject("child", &first);
    // Components are added to second, child and first in that order, so a list in creation order
    // would fail the first check.
    auto& onSecond = second.AddComponent<ShinyBadge>();
    auto& onChild = child.AddComponent<PlainBadge>();
    auto& onFirst = first.AddComponent<Badge>();
    using Badges = std::vector<Badge*>;

    EXPECT_EQ(h.Frame().Of<BadgeList>().ToVector(), (Badges{&onFirst, &onChild, &onSecond}));
    EXPECT_EQ(h.Frame().Of<ShineList>().ToVector(), (std::vector<ShinyBadge*>{&onSecond}));
    EXPECT_EQ(h.Frame().Updating().ToVector(), (std::vector<Component*>{&onSecond}));
    EXPECT_TRUE(h.Frame().Renderers().empty()) << "no host list takes a kind that did not join it";

    // The child now comes after its new parent, so the list is reordered without any component
    // being added or removed.
    child.GetTransform().SetParent(&second.GetTransform());
    EXPECT_EQ(h.Frame().Of<BadgeList>().ToVector(), (Badges{&onFirst, &onSecond, &onChild}));
    // Leaves both lists the type joined. The child's badge stays, because its object is still
    // active.
    onSecond.SetEnabled(false);
    EXPECT_EQ(h.Frame().Of<BadgeList>().ToVector(), (Badges{&onFirst, &onChild}));
    EXPECT_TRUE(h.Frame().Of<ShineList>().empty());
    second.SetActive(false);
    // Enabling is not enough while the object is inactive: the badge rejoins at the
    // SetActive(true) below.
    onSecond.SetEnabled(true);
    EXPECT_EQ(h.Frame().Of<BadgeList>().ToVector(), (Badges{&onFirst}));
    second.SetActive(true);
    h.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(onSecond.updates, 1);
    EXPECT_EQ(h.Frame().Of<BadgeList>().ToVector(), (Badges{&onFirst, &onSecond, &onChild}));
    // Takes the child along, so onSecond and onChild must not be used after this.
    h.DestroyImmediate(second);
    EXPECT_EQ(h.Frame().Of<BadgeList>().ToVector(), (Badges{&onFirst}));
    EXPECT_TRUE(h.Frame().Updating().empty());
}

// Seven lists: the starting list and six of its own, one more than a kind may join.
template <int N>
struct NumberedList : host::FrameList<Component> {};
// The template number makes each list a type of its own, so the six count separately.
class Crowded final : public Component {
public:
    using FrameListsJoined = host::JoinsFrameLists<NumberedList<1>, NumberedList<2>, NumberedList<3>,
                                                   NumberedList<4>, NumberedList<5>, NumberedList<6>>;
};

TEST(OpenFrameLists, AKindJoiningTooManyListsIsRefusedAndLeavesTheObjectAlone) {
    Host h(testing_support::QuietOptions());
    SceneObject& o = h.CreateObject("o");
    try {
        // The limit is enforced when the component is added, not when the type is compiled.
        o.AddComponent<Crowded>();
        FAIL() << "expected a HostError";
    } catch (const host::HostError& e) {
        EXPECT_NE(std::string(e.what()).find("Crowded"), std::string::npos) << e.what();
    }
    // A refusal must leave nothing half done: no component on the object and no entry in the
    // starting list.
    EXPECT_EQ(o.ComponentCount(), 0u);
    EXPECT_TRUE(h.Frame().Starting().empty());
}

// A watch that takes the change hears which it was, and the object's layer;
// one that does not hears moves only.
TEST(TransformWatch, TellsWhatChangedToTheWatchesThatAsk) {
    Host h(testing_support::QuietOptions());
    SceneObject& parent = h.CreateObject("parent");
    SceneObject& child = h.CreateObject("child", &parent);
    SceneObject& elsewhere = h.CreateObject("elsewhere");
    std::vector<host::TransformChange> heard;
    // The callback receives the address given as the last argument and casts it back, so that
    // address must be of exactly this vector type and stay valid while the watch can fire.
    host::TransformWatch detailed(
        [](void* out, host::TransformChange change) {
            static_cast<std::vector<host::TransformChange>*>(out)->push_back(change);
        },
        &heard);
    int moves = 0;
    // The shorter signature selects the plain kind of watch, which gets no change value.
    host::TransformWatch plain([](void* count) { ++*static_cast<int*>(count); }, &moves);
    detailed.Watch(child.GetTransform());
    plain.Watch(child.GetTransform());

    using Change = host::TransformChange;
    struct Case {
        const char* change;
        std::function<void()> apply;
        std::vector<Change> heard;
        int moves;
    };
    // The parent's rotation reaches the child as a pose change. A layer change is reported for the
    // object itself but is not inherited, so the last entry expects silence; by then "elsewhere"
    // is the parent.
    const Case cases[] = {
        {"its position", [&] { child.GetTransform().SetLocalPosition(Vec3(1, 0, 0)); }, {Change::Pose}, 1},
        {"its parent's rotation", [&] { parent.GetTransform().SetLocalEulerAngles(Vec3(0, 0, 90)); },
         {Change::Pose}, 1},
        {"another parent", [&] { child.GetTransform().SetParent(&elsewhere.GetTransform()); }, {Change::Hierarchy}, 1},
        {"its layer", [&] { child.SetLayer(host::kIgnoreRaycastLayer); }, {Change::Object}, 0},
        {"its parent's layer", [&] { elsewhere.SetLayer(host::kIgnoreRaycastLayer); }, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        (void)child.GetTransform().WorldVersion();
        // Reset right before the change, so that just its own notifications are compared.
        heard.clear();
        moves = 0;
        c.apply();
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(moves, c.moves);
    }
}

}  // namespace
