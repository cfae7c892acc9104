// A swipe into the wall right in front of the player's cube moves nothing,
// and the cube answers it with a visible squash that ends exactly as it
// began, on the first shipped level, through the real pointer path.
#include <algorithm>

#include <gtest/gtest.h>

#include "game/gameplay/wall_bump.h"
#include "support/shipped_game.h"

namespace {

using host::Vec2;
using host::Vec3;
using testing_support::ShippedGame;

// A quick flick: pressed, dragged an inch in one frame, lifted.
void Flick(ShippedGame& game, Vec2 direction) {
    const Vec2 from(270.0f, 480.0f);
    game.Host().Input().PressPointer(0, from);
    game.RunFrame();
    game.Host().Input().MovePointer(0, from + direction * 160.0f);
    game.RunFrame();
    game.Host().Input().ReleasePointer(0, from + direction * 160.0f);
}

class WallBumpTest : public ::testing::Test {
protected:
    WallBumpTest() {
        game.LoadLevel(1);  // "First bite": the player's cube has a wall on its left
        cube = game.PlayerCube();
        rest = cube->GetTransform().Position();
    }
    ShippedGame game;
    host::SceneObject* cube = nullptr;
    Vec3 rest{0.0f};
};

TEST_F(WallBumpTest, ASwipeIntoAnAdjacentWallBumpsTheCubeAndLeavesItOnItsCell) {
    Flick(game, Vec2(-1, 0));
    float leastWidth = 1.0f;
    for (int frame = 0; frame < 30; ++frame) {
        game.RunFrame();
        const host::Transform& t = cube->GetTransform();
        leastWidth = std::min(leastWidth, t.LocalScale().x);
        EXPECT_EQ(t.LocalScale().y, 1.0f) << "only the axis of the push squashes";
        EXPECT_EQ(t.Position(), rest) << "the cube stays on its cell";
    }
    EXPECT_LT(leastWidth, 1.0f - 0.8f * NumberCubes::kWallBumpDepth) << "a bump the eye sees";
    EXPECT_EQ(cube->GetTransform().Position(), rest);
    EXPECT_EQ(cube->GetTransform().LocalScale(), Vec3(1.0f));
}

TEST_F(WallBumpTest, ASlideStartedDuringABumpStartsFromTheCellAndEndsOnOne) {
    Flick(game, Vec2(-1, 0));
    game.RunFrames(3);
    ASSERT_LT(cube->GetTransform().LocalScale().x, 1.0f) << "the bump is under way";
    Flick(game, Vec2(1, 0));  // along the row: eats the +1 on it, on to the wall
    game.PlayOut();
    game.RunFrames(30);
    const Vec3 at = cube->GetTransform().Position();
    EXPECT_EQ(at, Vec3(rest.x + 4.0f, rest.y, rest.z)) << "in front of the wall, exactly";
    EXPECT_EQ(cube->GetTransform().LocalScale(), Vec3(1.0f));
}

TEST_F(WallBumpTest, ASlideIntoOpenCellsIsNoBump) {
    Flick(game, Vec2(0, 1));  // up one free cell, to the wall above
    float leastHeight = 1.0f;
    for (int frame = 0; frame < 30; ++frame) {
        game.RunFrame();
        leastHeight = std::min(leastHeight, cube->GetTransform().LocalScale().y);
    }
    EXPECT_EQ(leastHeight, 1.0f);
    EXPECT_EQ(cube->GetTransform().Position(), Vec3(rest.x, rest.y + 1.0f, rest.z));
}

}  // namespace
