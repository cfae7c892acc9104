// RunnerController steered by drags on the framework's drag handler.
#include <gtest/gtest.h>

#include "game/input/runner_controller.h"
#include "host/host.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "support/quiet_host.h"

namespace {

using host::Vec2;
using host::Vec3;
using NumberCubes::RunnerController;

class RunnerControllerTest : public ::testing::Test {
protected:
    RunnerControllerTest() : h(testing_support::QuietOptions()) {
        h.Input().GetScreen().SetDpi(100.0f);
        host::SceneObject& canvas = h.CreateObject("canvas");
        canvas.AddComponent<host::Canvas>();
        canvas.AddComponent<host::TouchRaycaster>();
        host::SceneObject& surface = h.CreateObject("surface", &canvas);
        surface.AddComponent<host::RectTransform>().Stretch();
        surface.AddComponent<host::Image>();
        handler = &surface.AddComponent<RunnerController::Handler>();
        host::SceneObject& runner = h.CreateObject("runner");
        runner.GetTransform().SetPosition(Vec3(1, 2, 3));
        controller = &runner.AddComponent<RunnerController>(handler);
    }
    // Drags in inches from the press point at the screen's centre.
    void Press() { h.Input().PressPointer(0, centre); }
    void DragTo(float inchesX) { h.Input().MovePointer(0, centre + Vec2(inchesX * 100.0f, 0)); }
    void Frame(float seconds = 1.0f / 60.0f) { h.RunFrame(seconds); }
    Vec3 Position() const { return controller->GetTransform().Position(); }

    host::Host h;
    RunnerController::Handler* handler = nullptr;
    RunnerController* controller = nullptr;
    const Vec2 centre{360, 640};
};

TEST_F(RunnerControllerTest, SmoothsTowardsTheDraggedTarget) {
    EXPECT_EQ(controller->TargetPosX(), 1.0f);
    Press();
    DragTo(0.5f);  // 0.5 in * 5.5 = 2.75 units right of the anchor
    Frame(0.05f);
    EXPECT_FLOAT_EQ(controller->TargetPosX(), 3.75f);
    // t = 12 * 0.05 = 0.6 of the way, y and z untouched.
    EXPECT_NEAR(Position().x, 1.0f + 2.75f * 0.6f, 1e-5);
    EXPECT_EQ(Position().y, 2.0f);
    EXPECT_EQ(Position().z, 3.0f);
    Frame(0.5f);  // t clamped to 1: arrives
    EXPECT_FLOAT_EQ(Position().x, 3.75f);
}

TEST_F(RunnerControllerTest, LimitReAnchorsSoDraggingBackMovesAwayAtOnce) {
    Press();
    DragTo(1.0f);  // 1 + 5.5 is past 4.5
    Frame(0.5f);
    EXPECT_FLOAT_EQ(controller->TargetPosX(), 4.5f);
    DragTo(0.9f);  // back by 0.1 in from the re-anchored drag
    Frame(0.5f);
    EXPECT_NEAR(controller->TargetPosX(), 4.5f - 0.55f, 1e-5);
    DragTo(-2.0f);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(controller->TargetPosX(), -4.5f);
}

TEST_F(RunnerControllerTest, DisablingTheHandlerMidDragMovesNothing) {
    Press();
    DragTo(0.5f);
    Frame(0.05f);
    handler->SetEnabled(false);  // ends the touch with a release that has no position
    EXPECT_FLOAT_EQ(controller->TargetPosX(), 3.75f);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(Position().x, 3.75f);

    h.Input().ReleasePointer(0, centre);  // the finger's real release finds nothing to end
    Frame();
    handler->SetEnabled(true);
    Press();
    DragTo(1.0f);  // past the limit: re-anchored at 4.5
    Frame(0.5f);
    handler->SetEnabled(false);
    EXPECT_FLOAT_EQ(controller->TargetPosX(), 4.5f);
}

TEST_F(RunnerControllerTest, DestroyedControllerLeavesTheHandler) {
    host::SceneObject& other = h.CreateObject("other");
    RunnerController& survivor = other.AddComponent<RunnerController>(handler);
    EXPECT_EQ(handler->ListenerCount(), 2u);
    h.DestroyImmediate(controller->GetSceneObject());
    EXPECT_EQ(handler->ListenerCount(), 1u);
    Press();
    DragTo(0.5f);
    Frame();
    EXPECT_FLOAT_EQ(survivor.TargetPosX(), 2.75f);
    h.Input().ReleasePointer(0, centre);
    Frame();
    EXPECT_FLOAT_EQ(survivor.TargetPosX(), 0.0f);  // the release's drag: back at the press point
    EXPECT_EQ(handler->ListenerCount(), 1u);
}

}  // namespace
