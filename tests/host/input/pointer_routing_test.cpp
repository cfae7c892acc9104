/*
 * Queues pointer presses, moves and releases on a host's input system, runs frames by hand, and
 * checks which components hear of them and in what order. Queued events are routed by RunFrame,
 * not when they are queued. Recorders on the scene's objects append a line per call to the
 * fixture's journal, which Frame() empties before it runs the host, so a comparison with its
 * result covers exactly one frame. The primary pointer and the screen's limits are checked
 * directly, without the journal.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/quiet_host.h"
#include "host/host.h"
#include "host/input/pointer_handlers.h"
#include "host/physics/collider.h"
#include "host/render/camera.h"

namespace {

using host::PointerEventData;
using host::Vec2;
using host::Vec3;
using Journal = std::vector<std::string>;

// Writes "<label>.<Down|Drag|Up|Click>#<pointer>" for every pointer call.
class PointerRecorder : public host::Component,
                        public host::IPointerDownHandler,
                        public host::IDragHandler,
                        public host::IPointerUpHandler,
                        public host::IPointerClickHandler {
public:
    // The journal is held by reference, so recorders on different objects write into one ordered
    // list.
    PointerRecorder(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}
    void OnPointerDown(const PointerEventData& e) override { Record("Down", e); }
    void OnDrag(const PointerEventData& e) override { Record("Drag", e); }
    void OnPointerUp(const PointerEventData& e) override { Record("Up", e); }
    void OnPointerClick(const PointerEventData& e) override { Record("Click", e); }
    PointerEventData last;

private:
    void Record(const char* what, const PointerEventData& e) {
        journal_.push_back(label_ + "." + what + "#" + std::to_string(e.pointerId));
        // Copied, so a test can look at the latest call's data after the frame has ended.
        last = e;
    }
    Journal& journal_;
    std::string label_;
};

// An orthographic camera at z = -10 over a 720 x 1280 screen showing 10
// world units of height: 128 pixels per unit, world (0, 0) at (360, 640).
class PointerRoutingTest : public ::testing::Test {
protected:
    PointerRoutingTest() : host_(Quiet()) {
        host::SceneObject& cam = host_.CreateObject("Camera");
        cam.SetTag(host::kMainCameraTag);
        cam.GetTransform().SetPosition({0, 0, -10});
        // This is half the visible height: 5 units up and 5 down make the 10 that 1280 pixels are
        // divided by.
        cam.AddComponent<host::Camera>().SetOrthographicSize(5.0f);
    }
    static host::HostOptions Quiet() { return testing_support::QuietOptions(); }
    // World (1, 0.2, 0) becomes (488, 665.6). Screen y grows upwards with world y, and z plays no
    // part because the camera is orthographic and looks along it. The numbers must be changed
    // together with the camera set up in the constructor.
    static Vec2 ScreenOf(Vec3 world) { return {360.0f + world.x * 128.0f, 640.0f + world.y * 128.0f}; }

    host::SceneObject& Target(const std::string& name, Vec3 position) {
        host::SceneObject& o = host_.CreateObject(name);
        o.GetTransform().SetPosition(position);
        o.AddComponent<host::BoxCollider>();
        o.AddComponent<PointerRecorder>(journal_, name);
        return o;
    }
    Journal Frame() {
        journal_.clear();
        host_.RunFrame(1.0f / 60.0f);
        return journal_;
    }
    host::InputSystem& Input() { return host_.Input(); }

    // Members are destroyed in reverse order, so the journal goes before the host and the
    // recorders it still owns. A recorder must therefore not write to the journal while it is
    // being destroyed.
    host::Host host_;
    Journal journal_;
};

TEST_F(PointerRoutingTest, ASecondPointerPressedWhileTheFirstIsHeldReachesItsOwnHandler) {
    Target("Left", {-1, 0, 0});
    Target("Right", {1, 0, 0});
    Input().PressPointer(1, ScreenOf({-1, 0, 0}));
    EXPECT_EQ(Frame(), Journal{"Left.Down#1"});
    Input().PressPointer(2, ScreenOf({1, 0, 0}));
    // Queued behind the press of the same pointer, so one frame delivers both, in that order.
    Input().MovePointer(2, ScreenOf({1, 0.2f, 0}));
    EXPECT_EQ(Frame(), (Journal{"Right.Down#2", "Right.Drag#2"}));
    EXPECT_EQ(Input().HeldPointerCount(), 2u);
    Input().MovePointer(1, ScreenOf({-1, 0.2f, 0}));
    // The box reaches 0.5 from its centre, so after a move of 0.2 the release is still over Left
    // and a click follows, even though the pointer was dragged.
    Input().ReleasePointer(1, ScreenOf({-1, 0.2f, 0}));
    EXPECT_EQ(Frame(), (Journal{"Left.Drag#1", "Left.Up#1", "Left.Click#1"}));
    Input().ReleasePointer(2, ScreenOf({1, 0.2f, 0}));
    EXPECT_EQ(Frame(), (Journal{"Right.Up#2", "Right.Click#2"}));
}

TEST_F(PointerRoutingTest, DragsAndReleaseFollowThePressAndAClickNeedsBothOnOneHandler) {
    host::SceneObject& a = Target("A", {0, 0, 0});
    Target("B", {2, 0, 0});
    Input().PressPointer(7, ScreenOf({0, 0, 0}));
    // B's box spans x from 1.5 to 2.5, so the pointer is at its centre, yet the drag goes to A,
    // which took the press.
    Input().MovePointer(7, ScreenOf({2, 0, 0}));  // now over B
    Input().ReleasePointer(7, ScreenOf({2, 0, 0}));
    EXPECT_EQ(Frame(), (Journal{"A.Down#7", "A.Drag#7", "A.Up#7"}));  // no click: released on B

    // The last call was the Up. Its position is (616, 640), over B, while the press position (360,
    // 640) and the press object still describe where the pointer went down.
    const PointerEventData& e = a.GetComponent<PointerRecorder>()->last;
    EXPECT_EQ(e.position, ScreenOf({2, 0, 0}));
    EXPECT_EQ(e.pressPosition, ScreenOf({0, 0, 0}));
    EXPECT_EQ(e.pressObject.Get(), &a);

    // A move without motion is no drag; moves and releases of pointers never
    // pressed are ignored; a press on nothing reaches nobody.
    Input().PressPointer(1, ScreenOf({0, 0, 0}));
    Input().MovePointer(1, ScreenOf({0, 0, 0}));
    Input().MovePointer(9, ScreenOf({0, 0, 0}));
    Input().ReleasePointer(9, ScreenOf({0, 0, 0}));
    // Three units above A, whose box ends at 0.5, so the ray meets no collider.
    Input().PressPointer(3, ScreenOf({0, 3, 0}));
    EXPECT_EQ(Frame(), Journal{"A.Down#1"});
}

TEST_F(PointerRoutingTest, HandlersAreFoundUpTheHierarchyAndDestroyedTargetsAreSkipped) {
    host::SceneObject& parent = host_.CreateObject("Parent");
    parent.AddComponent<PointerRecorder>(journal_, "Parent");
    host::SceneObject& child = host_.CreateObject("Child", &parent);
    // Only the child can be hit and only the parent can handle the press, so the call has to
    // travel up the hierarchy.
    child.AddComponent<host::BoxCollider>();
    Input().PressPointer(1, ScreenOf({0, 0, 0}));
    EXPECT_EQ(Frame(), Journal{"Parent.Down#1"});
    // The parent goes while its press is still held. The later move and release then have no one
    // to call, but the release must still end the hold, which the count of 0 confirms.
    host_.DestroyImmediate(parent);
    Input().MovePointer(1, ScreenOf({1, 0, 0}));
    Input().ReleasePointer(1, ScreenOf({1, 0, 0}));
    EXPECT_EQ(Frame(), Journal{});
    EXPECT_EQ(Input().HeldPointerCount(), 0u);
}

TEST_F(PointerRoutingTest, ThePrimaryPointerIsPolledPerFrame) {
    // The scene has no targets here: the primary pointer is tracked whether or not its press hits
    // something.
    Input().PressPointer(4, {10, 20});
    host_.RunFrame(0.016f);
    EXPECT_TRUE(Input().PrimaryPointerWentDown());
    EXPECT_EQ(Input().PrimaryPointerPosition(), Vec2(10, 20));
    Input().PressPointer(5, {300, 300});  // not primary: another is held
    Input().MovePointer(4, {15, 25});
    host_.RunFrame(0.016f);
    EXPECT_FALSE(Input().PrimaryPointerWentDown());
    EXPECT_EQ(Input().PrimaryPointerPosition(), Vec2(15, 25));
    Input().ReleasePointer(4, {15, 25});
    Input().ReleasePointer(5, {300, 300});
    // Both releases are queued ahead of this press, so no pointer is held when it is routed and
    // pointer 6 becomes primary within the same frame.
    Input().PressPointer(6, {1, 2});
    host_.RunFrame(0.016f);
    EXPECT_TRUE(Input().PrimaryPointerWentDown());
    EXPECT_EQ(Input().PrimaryPointerPosition(), Vec2(1, 2));
}

TEST_F(PointerRoutingTest, EventsQueuedByHandlersWaitForTheNextFrame) {
    host::SceneObject& a = Target("A", {0, 0, 0});
    struct Requeue : host::Component, host::IPointerDownHandler {
        void OnPointerDown(const PointerEventData& e) override {
            // Runs while the frame's events are being routed, so this release is queued in the
            // middle of the routing. It must wait for the next frame, where it arrives without any
            // new input from the test.
            GetHost().Input().ReleasePointer(e.pointerId, e.position);
        }
    };
    // Sits beside the recorder on one object; both receive the press.
    a.AddComponent<Requeue>();
    Input().PressPointer(1, ScreenOf({0, 0, 0}));
    EXPECT_EQ(Frame(), Journal{"A.Down#1"});
    EXPECT_EQ(Frame(), (Journal{"A.Up#1", "A.Click#1"}));
}

// The routing observer (input recording) sees each event once, in the frame
// that routes it, before its handlers; a requeued event in the next frame.
TEST_F(PointerRoutingTest, TheRoutingObserverSeesEachEventInTheFrameThatRoutesIt) {
    host::SceneObject& a = Target("A", {0, 0, 0});
    struct Requeue : host::Component, host::IPointerDownHandler {
        void OnPointerDown(const PointerEventData& e) override {
            GetHost().Input().ReleasePointer(e.pointerId, e.position);
        }
    };
    a.AddComponent<Requeue>();
    Journal seen;
    Input().SetRoutingObserver([&](const host::PointerEvent& e) {
        // Writes frame, event type, pointer and the number of journal lines so far. That last
        // number shows whether the observer ran ahead of the handlers.
        seen.push_back(std::to_string(host_.Time().FrameCount()) + ":" + std::to_string(static_cast<int>(e.type)) +
                       "#" + std::to_string(e.pointerId) + " before " + std::to_string(journal_.size()));
    });
    Input().PressPointer(1, ScreenOf({0, 0, 0}));
    Input().MovePointer(1, ScreenOf({0.5f, 0, 0}));
    Frame();
    Frame();
    // The press sees an empty journal, so it was observed before A.Down was written; the move then
    // finds that one line. The release queued by Requeue comes in frame 2, after Frame() has
    // emptied the journal again.
    EXPECT_EQ(seen, (Journal{"1:0#1 before 0", "1:1#1 before 1", "2:2#1 before 0"}));
    // An empty function removes the observer, which refers to the local list and must not be
    // called once that is gone.
    Input().SetRoutingObserver({});
    Input().PressPointer(2, ScreenOf({0, 0, 0}));
    Frame();
    EXPECT_EQ(seen.size(), 3u) << "removed";
}

TEST(ScreenTest, SizeAndDensityAreCheckedAndZeroDensityIsAllowed) {
    host::Host h(testing_support::QuietOptions());
    host::Screen& screen = h.Input().GetScreen();
    EXPECT_EQ(screen.Dpi(), 0.0f);
    screen.SetSize(1080, 1920);
    screen.SetDpi(400);
    EXPECT_EQ(screen.Width(), 1080);
    EXPECT_EQ(screen.Height(), 1920);
    EXPECT_EQ(screen.Dpi(), 400.0f);
    screen.SetDpi(0);
    EXPECT_THROW(screen.SetDpi(-1), host::HostError);
    EXPECT_THROW(screen.SetSize(0, 100), host::HostError);
    // The rejected call changed nothing: the width is still 1080, not 0.
    EXPECT_EQ(screen.Width(), 1080);
    // A new record is empty.
    const PointerEventData fresh = h.Input().NewPointerEventData();
    EXPECT_EQ(fresh.position, Vec2(0));
    EXPECT_TRUE(fresh.pressObject.IsNull());
}

}  // namespace
