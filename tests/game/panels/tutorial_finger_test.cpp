// The tutorial's finger is a hand over the player's cube: it starts each
// stroke on the cube, moves along the swipe it teaches, and follows the cube
// when the cube moves; on the shipped tutorial at the default window size.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "game/panels/ui_finger.h"
#include "host/render/camera.h"
#include "host/render/mesh_renderer.h"
#include "host/ui/rect_transform.h"
#include "support/shipped_game.h"

namespace {

using host::Vec2;
using host::Vec3;
using testing_support::ShippedGame;

class TutorialFingerTest : public ::testing::Test {
protected:
    TutorialFingerTest() {
        game.LoadLevel(0);
        const NumberCubes::UIFinger* marker = game.Host().FindComponent<NumberCubes::UIFinger>();
        finger = marker ? &marker->GetSceneObject() : nullptr;
    }

    Vec2 CubeOnScreen() {
        const host::Camera* camera = host::Camera::Main(game.Host());
        return Vec2(camera->WorldToScreenPoint(game.PlayerCube()->GetTransform().Position()));
    }
    float CubeWidthOnScreen() {
        const host::Camera* camera = host::Camera::Main(game.Host());
        const Vec3 at = game.PlayerCube()->GetTransform().Position();
        return camera->WorldToScreenPoint(at + Vec3(0.5f, 0, 0)).x - camera->WorldToScreenPoint(at - Vec3(0.5f, 0, 0)).x;
    }
    // Where the hand points: the top of its rectangle, in the middle.
    Vec2 Fingertip() {
        const host::Rect r = finger->GetComponent<host::RectTransform>()->ScreenRect();
        return Vec2(r.Center().x, r.max.y);
    }

    // Over one loop of the finger's stroke: how near the fingertip comes to
    // the cube, and how far it travels from there.
    struct Stroke {
        float nearest = 1e30f;
        Vec2 farthest{0.0f};
    };
    Stroke WatchOneLoop() {
        Stroke stroke;
        const Vec2 cube = CubeOnScreen();
        for (int frame = 0; frame < 90; ++frame) {
            game.RunFrame();
            const Vec2 tip = Fingertip() - cube;
            stroke.nearest = std::min(stroke.nearest, glm::length(tip));
            if (glm::length(tip) > glm::length(stroke.farthest)) stroke.farthest = tip;
        }
        return stroke;
    }

    ShippedGame game;
    host::SceneObject* finger = nullptr;
};

TEST_F(TutorialFingerTest, TheFingerIsAHandShapeNotABlock) {
    ASSERT_NE(finger, nullptr);
    const host::TextLabel* hand = finger->GetComponent<host::TextLabel>();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->Text(), "\u261D") << "a hand pointing with its index finger";
    EXPECT_EQ(finger->GetComponent<host::Image>(), nullptr);
}

TEST_F(TutorialFingerTest, EachStrokeStartsOnThePlayersCubeAndMovesAlongTheSwipe) {
    ASSERT_NE(finger, nullptr);
    const float cube = CubeWidthOnScreen();
    const Stroke first = WatchOneLoop();
    EXPECT_LT(first.nearest, 0.5f * cube) << "the stroke starts on the cube";
    EXPECT_GT(first.farthest.x, 1.5f * cube) << "and moves right, the swipe it teaches first";
    EXPECT_LT(std::abs(first.farthest.y), 0.5f * cube);

    const host::Rect r = finger->GetComponent<host::RectTransform>()->ScreenRect();
    EXPECT_GE(r.min.x, 0.0f);
    EXPECT_LE(r.max.x, 540.0f);
    EXPECT_GE(r.min.y, 0.0f) << "inside the window";

    const Vec2 before = CubeOnScreen();
    game.Swipe(Vec2(1, 0));  // eats the first cube the tutorial names
    ASSERT_GT(CubeOnScreen().x, before.x + cube) << "the cube moved";
    const Stroke second = WatchOneLoop();
    EXPECT_LT(second.nearest, 0.5f * cube) << "the finger followed the cube";
    EXPECT_GT(second.farthest.y, 1.5f * cube) << "and now teaches the swipe up";
}

}  // namespace
