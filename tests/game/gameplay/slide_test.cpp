// Whole slides played through the real input path: a finger pressed on the
// swipe surface and dragged, frame by frame.
#include <gtest/gtest.h>

#include <iomanip>
#include <string>
#include <vector>

#include "framework/core/event_bus.h"
#include "framework/levels/level_completed_event.h"
#include "support/game_board.h"

namespace {

using host::Vec2;
using host::Vec3;
using testing_support::GameBoard;

const Vec2 kRight(1, 0);
const Vec2 kUp(0, 1);
const Vec2 kDown(0, -1);

Vec3 PositionOf(const host::Component& c) { return c.GetTransform().Position(); }

// Slides land exactly on whole cells (exact ray distances, and moves that
// end on their targets), so positions are compared exactly.
testing::AssertionResult IsAt(const host::Component& c, Vec3 expected) {
    const Vec3 p = PositionOf(c);
    if (p == expected) return testing::AssertionSuccess();
    return testing::AssertionFailure() << std::setprecision(9) << c.ObjectName() << " is at (" << p.x << ", " << p.y
                                       << ", " << p.z << ")";
}

// Runs frames until the queue is idle, noting each new text of the label.
std::vector<std::string> LabelTexts(GameBoard& board, const NumberCubes::NumberHolder& holder) {
    std::vector<std::string> texts{GameBoard::LabelOf(holder)};
    for (int i = 0; i < 600 && board.Presenter().GetInvoker().Executing(); ++i) {
        board.RunFrame();
        if (!holder.IsAlive()) break;
        if (GameBoard::LabelOf(holder) != texts.back()) texts.push_back(GameBoard::LabelOf(holder));
    }
    return texts;
}

TEST(SlideTest, MoveOnlyToAWall) {
    GameBoard board;
    NumberCubes::Player& player = board.AddPlayer(0, 1);
    board.AddWall(4);
    board.AddSwipeSurface();

    board.Swipe(kRight);
    EXPECT_TRUE(board.Presenter().GetInvoker().Executing());
    board.RunUntilIdle();
    EXPECT_TRUE(IsAt(player, Vec3(3, 0, 0)));
    EXPECT_EQ(player.NumberHolder()->Number(), 1u);
}

TEST(SlideTest, UntaggedCubeInThePathIsPassedOver) {
    GameBoard board;
    NumberCubes::Player& player = board.AddPlayer(0, 1);
    host::SceneObject& prop = board.Host().CreateObject("prop");
    prop.GetTransform().SetPosition(Vec3(2, 0, 0));
    prop.AddComponent<host::BoxCollider>();
    board.AddWall(5);
    board.AddSwipeSurface();
    board.Swipe(kRight);
    board.RunUntilIdle();
    EXPECT_TRUE(IsAt(player, Vec3(4, 0, 0)));
}

TEST(SlideTest, AdderThenMultiplierChain) {
    GameBoard board;
    NumberCubes::Player& player = board.AddPlayer(0, 3);
    // Made out of order: the slide sorts its hits by distance.
    board.AddWall(6);
    host::Ref<NumberCubes::NumberMultiplier> multiplier(&board.AddMultiplier(3, 3));
    host::Ref<NumberCubes::NumberAdder> adder(&board.AddAdder(2, 2));
    board.AddSwipeSurface();

    board.Swipe(kRight);
    EXPECT_EQ(LabelTexts(board, *player.NumberHolder()), (std::vector<std::string>{"3", "5", "15"}));
    EXPECT_TRUE(IsAt(player, Vec3(5, 0, 0)));
    EXPECT_EQ(player.GetTransform().LocalScale(), Vec3(1.0f));
    EXPECT_FALSE(adder);
    EXPECT_FALSE(multiplier);
}

// A wall whose box is too large for the world's grid is reported before
// the cubes in the grid, nearer ones included: the slide still meets its
// hits by distance.
TEST(SlideTest, HitsReportedOutOfOrderAreMetByDistance) {
    GameBoard board;
    NumberCubes::Player& player = board.AddPlayer(0, 3);
    host::Ref<NumberCubes::NumberAdder> adder(&board.AddAdder(2, 2));
    host::SceneObject& wall = board.AddWall(5);
    wall.GetComponent<host::BoxCollider>()->SetSize(Vec3(1.0f, 41.0f, 41.0f));
    board.AddSwipeSurface();

    board.Swipe(kRight);
    EXPECT_EQ(LabelTexts(board, *player.NumberHolder()), (std::vector<std::string>{"3", "5"}));
    EXPECT_FALSE(adder);
    EXPECT_TRUE(IsAt(player, Vec3(4, 0, 0)));
}

TEST(SlideTest, BiggerAdderEatsThePlayerAndNothingBehindItIsMet) {
    GameBoard board;
    host::Ref<NumberCubes::Player> player(&board.AddPlayer(0, 3));
    NumberCubes::NumberAdder& eater = board.AddAdder(2, 5);
    NumberCubes::NumberAdder& behind = board.AddAdder(3, 1);
    board.AddWall(6);
    board.AddSwipeSurface();

    board.Swipe(kRight);
    board.RunUntilIdle();
    EXPECT_FALSE(player);
    EXPECT_EQ(eater.NumberHolder()->Number(), 8u);
    EXPECT_EQ(GameBoard::LabelOf(*eater.NumberHolder()), "8");
    EXPECT_TRUE(IsAt(eater, Vec3(2, 0, 0)));
    EXPECT_EQ(eater.GetTransform().LocalScale(), Vec3(1.0f));
    EXPECT_EQ(behind.NumberHolder()->Number(), 1u);
    EXPECT_TRUE(IsAt(behind, Vec3(3, 0, 0)));
}

TEST(SlideTest, EqualNumbersLetThePlayerEat) {
    GameBoard board;
    NumberCubes::Player& player = board.AddPlayer(0, 5);
    host::Ref<NumberCubes::NumberAdder> adder(&board.AddAdder(2, 5));
    board.AddWall(4);
    board.AddSwipeSurface();
    board.Swipe(kRight);
    board.RunUntilIdle();
    EXPECT_FALSE(adder);
    EXPECT_EQ(player.NumberHolder()->Number(), 10u);
    EXPECT_TRUE(IsAt(player, Vec3(3, 0, 0)));
}

TEST(SlideTest, NothingToStopAtOrAWallRightThereLeavesTheCubeWhereItIs) {
    struct Case {
        const char* name;
        int wallX;  // 0: no wall
    };
    for (const Case c : {Case{"NoWallWithin100", 0}, Case{"WallBeyond100", 102}, Case{"WallNextToIt", 1}}) {
        SCOPED_TRACE(c.name);
        GameBoard board;
        NumberCubes::Player& player = board.AddPlayer(0, 1);
        if (c.wallX != 0) board.AddWall(c.wallX);
        board.AddSwipeSurface();
        board.Swipe(kRight);
        EXPECT_FALSE(board.Presenter().GetInvoker().Executing());
        EXPECT_TRUE(IsAt(player, Vec3(0, 0, 0)));
    }
}

// The presenter goes mid-slide, with the player's cube (its level
// replaced): the commands still queued run against cubes that are gone and
// complete at once.
TEST(SlideTest, PresenterDestroyedMidSlideLeavesNothingRunning) {
    GameBoard board;
    host::Ref<NumberCubes::Player> player(&board.AddPlayer(0, 3));
    host::Ref<NumberCubes::NumberAdder> adder(&board.AddAdder(3, 2));
    board.AddWall(6);
    host::Ref<NumberCubes::PlayerPresenter> presenter(&board.AddSwipeSurface());
    board.RunFrame();
    const std::size_t frames = board.Host().Tasks().LiveFrameCount();

    board.Swipe(kRight);  // the move to x = 2 is under way
    ASSERT_TRUE(presenter->GetInvoker().Executing());
    EXPECT_GT(PositionOf(*player).x, 0.0f);
    EXPECT_LT(PositionOf(*player).x, 2.0f);
    board.Host().Destroy(presenter->GetSceneObject());
    board.Host().Destroy(player->GetSceneObject());
    board.RunFrames(3);
    EXPECT_FALSE(presenter);
    EXPECT_FALSE(player);
    EXPECT_EQ(board.Host().Tasks().LiveFrameCount(), frames);
    EXPECT_EQ(adder->NumberHolder()->Number(), 2u);  // the eat changed nothing
}

// A board for the swipe memory: the first slide goes from x = 0 to the cell
// in front of a wall at x = 3 (2 units: 0.5 s at speed 4); walls above and
// below that cell show which remembered swipe was replayed.
class SwipeMemoryTest : public ::testing::Test {
protected:
    SwipeMemoryTest() {
        player = &board.AddPlayer(0, 1);
        board.AddWall(3);
        board.AddWall(2, 3);
        board.AddWall(2, -3);
        board.AddSwipeSurface();
    }
    GameBoard board;
    NumberCubes::Player* player = nullptr;
};

TEST_F(SwipeMemoryTest, SwipeWhileBusyIsReplayedWhenTheQueueIdlesSoonEnough) {
    board.Swipe(kRight);
    board.RunFrames(20);
    board.Swipe(kUp);  // about 0.1 s before the first slide ends
    EXPECT_EQ(PositionOf(*player).y, 0.0f);
    board.RunUntilIdle();
    board.RunFrame();  // the replay starts at the first idle frame
    board.RunUntilIdle();
    EXPECT_TRUE(IsAt(*player, Vec3(2, 2, 0)));
}

TEST_F(SwipeMemoryTest, SwipeRememberedTooLongIsDropped) {
    board.Swipe(kRight);
    board.Swipe(kUp);  // about 0.4 s before the first slide ends
    board.RunUntilIdle();
    board.RunFrames(60);
    EXPECT_FALSE(board.Presenter().GetInvoker().Executing());
    EXPECT_TRUE(IsAt(*player, Vec3(2, 0, 0)));
}

TEST_F(SwipeMemoryTest, OnlyTheLatestSwipeIsRemembered) {
    board.Swipe(kRight);
    board.RunFrames(16);
    board.Swipe(kUp);
    board.Swipe(kDown);
    board.RunUntilIdle();
    board.RunFrame();
    board.RunUntilIdle();
    EXPECT_TRUE(IsAt(*player, Vec3(2, -2, 0)));
}

TEST(LevelEndTest, NoSwipesAfterTheEndButTheQueuedEatFinishes) {
    GameBoard board;
    NumberCubes::Player& player = board.AddPlayer(0, 3);
    host::Ref<NumberCubes::NumberAdder> adder(&board.AddAdder(2, 2));
    board.AddWall(5);
    board.AddWall(4, 3);
    NumberCubes::PlayerPresenter& presenter = board.AddSwipeSurface();

    board.Swipe(kRight);
    board.Swipe(kUp);  // remembered while busy
    using Lumfield::Ostrel::Common::EventBus::EventBus;
    using Lumfield::Ostrel::Common::LevelManagement::Events::LevelCompletedEvent;
    EventBus<LevelCompletedEvent>::Emit(nullptr, LevelCompletedEvent(0, 0, true, 0));
    EXPECT_FALSE(presenter.Enabled());

    board.RunUntilIdle();
    EXPECT_FALSE(adder);
    EXPECT_EQ(player.NumberHolder()->Number(), 5u);
    EXPECT_TRUE(IsAt(player, Vec3(4, 0, 0)));
    board.RunFrames(30);  // the remembered swipe is not replayed
    board.Swipe(kUp);     // and a new one does nothing
    board.RunFrames(30);
    EXPECT_TRUE(IsAt(player, Vec3(4, 0, 0)));
    EXPECT_FALSE(presenter.GetInvoker().Executing());
}

}  // namespace
