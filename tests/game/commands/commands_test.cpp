// The invoker and its commands, driven frame by frame.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "game/commands/eat_command.h"
#include "game/commands/invoker.h"
#include "game/commands/move_command.h"
#include "support/game_board.h"

namespace {

using host::Vec3;
using NumberCubes::EatCommand;
using NumberCubes::Invoker;
using NumberCubes::MoveCommand;
using testing_support::BoardSettings;
using testing_support::GameBoard;

std::unique_ptr<MoveCommand> Move(NumberCubes::Player& player, Vec3 to) {
    return std::make_unique<MoveCommand>(&player, to);
}

TEST(InvokerTest, CommandsRunOneAfterAnother) {
    GameBoard board;
    NumberCubes::Player& player = board.AddPlayer(0, 1);
    Invoker invoker;
    invoker.AddCommand(Move(player, Vec3(1, 0, 0)));
    invoker.AddCommand(Move(player, Vec3(1, 1, 0)));
    EXPECT_TRUE(invoker.Executing());
    EXPECT_EQ(invoker.QueuedCount(), 1u);

    board.RunFrames(6);  // 0.1 s at 4 units per second
    EXPECT_TRUE(invoker.Executing());
    EXPECT_EQ(invoker.QueuedCount(), 1u);
    EXPECT_NEAR(player.GetTransform().Position().x, 0.4f, 1e-4);
    EXPECT_EQ(player.GetTransform().Position().y, 0.0f);

    int frames = 0;
    while (invoker.Executing() && frames < 120) {
        board.RunFrame();
        ++frames;
        // The second move only starts once the first has reached its target.
        if (player.GetTransform().Position().y > 0.0f) {
            EXPECT_EQ(player.GetTransform().Position().x, 1.0f);
        }
    }
    EXPECT_FALSE(invoker.Executing());
    EXPECT_EQ(player.GetTransform().Position(), Vec3(1, 1, 0));
}

TEST(InvokerTest, MoveToWhereTheCubeIsCompletesInsideAddCommand) {
    GameBoard board;
    NumberCubes::Player& player = board.AddPlayer(2, 1);
    Invoker invoker;
    invoker.AddCommand(Move(player, Vec3(2, 0, 0)));
    EXPECT_FALSE(invoker.Executing());
    // So does a whole chain of such commands.
    invoker.AddCommand(Move(player, Vec3(2, 0, 0)));
    invoker.AddCommand(Move(player, Vec3(2.000001f, 0, 0)));
    EXPECT_FALSE(invoker.Executing());
    EXPECT_EQ(invoker.QueuedCount(), 0u);
}

// Frame steps rarely divide a move's length: the last step can leave the
// cube within the 1e-5 that ends the move, a hair short of its cell. The
// move still ends exactly on the target, so slides never drift off the grid.
TEST(InvokerTest, MovesEndExactlyOnTheirTargets) {
    GameBoard board;
    NumberCubes::Player& player = board.AddPlayer(0, 1);
    Invoker invoker;
    Vec3 target(0.0f);
    for (int length = 1; length <= 20; ++length) {
        target.x += static_cast<float>(length % 2 == 0 ? length : -length);
        invoker.AddCommand(Move(player, target));
        for (int frames = 0; invoker.Executing() && frames < 2000; ++frames) board.RunFrame();
        ASSERT_EQ(player.GetTransform().Position().x, target.x) << "after the move of " << length << " units";
        ASSERT_EQ(player.GetTransform().Position().y, 0.0f);
    }
}

// A command that fails must not stall the queue.
class FailingCommand final : public NumberCubes::Command {
public:
    FailingCommand() : Command(Vec3(0.0f)) {}
    host::Task<void> ExecuteAsync() override {
        co_await host::NextFrame();
        throw std::runtime_error("broken");
    }
};

TEST(InvokerTest, FailedCommandIsLoggedAndTheQueueGoesOn) {
    GameBoard board;
    NumberCubes::Player& player = board.AddPlayer(0, 1);
    auto capture = board.Host().Log().StartCapture();
    Invoker invoker;
    invoker.AddCommand(std::make_unique<FailingCommand>());
    invoker.AddCommand(Move(player, Vec3(0, 1, 0)));
    for (int i = 0; i < 60 && invoker.Executing(); ++i) board.RunFrame();
    EXPECT_FALSE(invoker.Executing());
    EXPECT_EQ(player.GetTransform().Position(), Vec3(0, 1, 0));
    EXPECT_TRUE(capture->Contains(host::LogLevel::Error, "Invoker: a command failed: broken"));
}

// Commands that fail at once, before or inside their task, are logged the
// same way, and the next command starts within the same AddCommand.
class FailingAtOnce final : public NumberCubes::Command {
public:
    explicit FailingAtOnce(bool insideTheTask) : Command(Vec3(0.0f)), insideTheTask_(insideTheTask) {}
    host::Task<void> ExecuteAsync() override {
        if (!insideTheTask_) throw std::runtime_error("no task");
        return FailInside();
    }

private:
    static host::Task<void> FailInside() {
        throw std::runtime_error("inside");
        co_return;
    }
    bool insideTheTask_;
};

TEST(InvokerTest, CommandFailingAtOnceIsLoggedAndTheNextStartsInTheSameCall) {
    for (const bool inside : {false, true}) {
        SCOPED_TRACE(inside ? "inside its task" : "before its task");
        GameBoard board;
        NumberCubes::Player& player = board.AddPlayer(0, 1, 1000.0f);
        auto capture = board.Host().Log().StartCapture();
        Invoker invoker;
        invoker.AddCommand(std::make_unique<FailingAtOnce>(inside));
        EXPECT_FALSE(invoker.Executing());
        invoker.AddCommand(Move(player, Vec3(1, 0, 0)));
        invoker.AddCommand(std::make_unique<FailingAtOnce>(inside));
        EXPECT_TRUE(invoker.Executing());
        for (int i = 0; i < 3 && invoker.Executing(); ++i) board.RunFrame();
        EXPECT_FALSE(invoker.Executing());
        EXPECT_EQ(player.GetTransform().Position(), Vec3(1, 0, 0));
        const std::string text = std::string("Invoker: a command failed: ") + (inside ? "inside" : "no task");
        EXPECT_TRUE(capture->Contains(host::LogLevel::Error, text));
        // Each failure is logged once, by the invoker alone.
        EXPECT_EQ(capture->Count(host::LogLevel::Error), 2u);
    }
}

// A command whose wait is cancelled ends quietly; the queue goes on.
class CancellableCommand final : public NumberCubes::Command {
public:
    explicit CancellableCommand(host::CancellationToken token) : Command(Vec3(0.0f)), token_(std::move(token)) {}
    host::Task<void> ExecuteAsync() override {
        co_await host::WaitForSeconds(100.0f, token_);
        reachedTheEnd = true;
    }
    bool reachedTheEnd = false;

private:
    host::CancellationToken token_;
};

TEST(InvokerTest, CancelledCommandEndsQuietlyAndTheQueueGoesOn) {
    GameBoard board;
    NumberCubes::Player& player = board.AddPlayer(0, 1);
    auto capture = board.Host().Log().StartCapture();
    host::CancellationSource stop;
    auto command = std::make_unique<CancellableCommand>(stop.Token());
    const CancellableCommand& cancelled = *command;
    Invoker invoker;
    invoker.AddCommand(std::move(command));
    invoker.AddCommand(Move(player, Vec3(0, 1, 0)));
    board.RunFrames(3);
    EXPECT_TRUE(invoker.Executing());
    EXPECT_EQ(invoker.QueuedCount(), 1u);
    EXPECT_FALSE(cancelled.reachedTheEnd);
    stop.Cancel();
    board.RunFrame();  // the wait ends as cancelled and the move starts
    EXPECT_EQ(invoker.QueuedCount(), 0u);
    EXPECT_GT(player.GetTransform().Position().y, 0.0f);
    for (int i = 0; i < 60 && invoker.Executing(); ++i) board.RunFrame();
    EXPECT_FALSE(invoker.Executing());
    EXPECT_EQ(player.GetTransform().Position(), Vec3(0, 1, 0));
    EXPECT_EQ(capture->Count(host::LogLevel::Error), 0u);
}

// Executing() holds from the moment a command is taken, inside its first
// step too, until its task completes.
struct ExecutingSeen {
    bool atTheStart = false;
    bool atTheEnd = false;
};

class ExecutingProbe final : public NumberCubes::Command {
public:
    ExecutingProbe(const Invoker& invoker, int frames, ExecutingSeen& seen)
        : Command(Vec3(0.0f)), invoker_(invoker), frames_(frames), seen_(seen) {}
    host::Task<void> ExecuteAsync() override {
        seen_.atTheStart = invoker_.Executing();
        for (int i = 0; i < frames_; ++i) co_await host::NextFrame();
        seen_.atTheEnd = invoker_.Executing();
    }

private:
    const Invoker& invoker_;
    int frames_;
    ExecutingSeen& seen_;
};

TEST(InvokerTest, ExecutingHoldsFromTheFirstStepToTheEnd) {
    GameBoard board;
    Invoker invoker;
    for (const int frames : {0, 2}) {
        SCOPED_TRACE(frames);
        ExecutingSeen seen;
        invoker.AddCommand(std::make_unique<ExecutingProbe>(invoker, frames, seen));
        EXPECT_EQ(invoker.Executing(), frames > 0);
        board.RunFrames(frames);
        EXPECT_FALSE(invoker.Executing());
        EXPECT_TRUE(seen.atTheStart);
        EXPECT_TRUE(seen.atTheEnd);
    }
}

// The invoker goes (its presenter destroyed) while a command runs: the
// running one and those still queued play on without it.
TEST(InvokerTest, CommandsQueuedWhenTheInvokerGoesPlayOn) {
    GameBoard board;
    NumberCubes::Player& player = board.AddPlayer(0, 1);
    const std::size_t framesBefore = board.Host().Tasks().LiveFrameCount();
    auto invoker = std::make_unique<Invoker>();
    invoker->AddCommand(Move(player, Vec3(1, 0, 0)));
    invoker->AddCommand(Move(player, Vec3(1, 1, 0)));
    invoker->AddCommand(Move(player, Vec3(1, 1, 0)));  // completes at once when its turn comes
    board.RunFrames(3);
    invoker.reset();
    board.RunFrames(60);
    EXPECT_EQ(player.GetTransform().Position(), Vec3(1, 1, 0));
    EXPECT_EQ(board.Host().Tasks().LiveFrameCount(), framesBefore);
}

// The invoker outlives the host: its running command is stopped with the
// host and the invoker goes safely afterwards.
TEST(InvokerTest, HostShutDownMidCommandLeavesTheInvokerSafeToDestroy) {
    auto invoker = std::make_unique<Invoker>();
    {
        GameBoard board;
        NumberCubes::Player& player = board.AddPlayer(0, 1);
        invoker->AddCommand(Move(player, Vec3(3, 0, 0)));
        invoker->AddCommand(Move(player, Vec3(3, 1, 0)));
        board.RunFrames(2);
    }
    invoker.reset();
}

// The eat of a player at x = 1 (speed 4, so D = 0.25 s) and an adder at
// x = 2, in frames of 0.025 s: D is ten frames. Every tween uses the
// default ease, OutQuad: half-way through a phase it has come 75 % of
// the way.
class EatTimelineTest : public ::testing::Test {
protected:
    EatTimelineTest() : board(BoardSettings{0.25f, 400.0f, 0.025f}) {
        player = &board.AddPlayer(1, 3);
        adder = &board.AddAdder(2, 3);
    }

    float X(const host::Component& c) { return c.GetTransform().Position().x; }
    float ScaleX(const host::Component& c) { return c.GetTransform().LocalScale().x; }

    GameBoard board;
    NumberCubes::Player* player = nullptr;
    NumberCubes::NumberAdder* adder = nullptr;
};

TEST_F(EatTimelineTest, PlayerEatsAdder) {
    Invoker invoker;
    host::Ref<NumberCubes::NumberAdder> eaten(adder);
    auto eat = std::make_unique<EatCommand>(player->NumberHolder(), adder->NumberHolder(), 0.25f, Vec3(1, 0, 0), 6u);
    EXPECT_EQ(eat->CommandEndPos, Vec3(2, 0, 0));
    invoker.AddCommand(std::move(eat));
    invoker.AddCommand(Move(*player, Vec3(2, 1, 0)));

    board.RunFrames(5);  // half of phase 1
    EXPECT_NEAR(X(*player), 1.375f, 1e-4);
    EXPECT_NEAR(ScaleX(*player), 1.75f, 1e-4);
    EXPECT_NEAR(X(*adder), 2.375f, 1e-4);
    EXPECT_NEAR(ScaleX(*adder), 0.25f, 1e-4);
    EXPECT_EQ(adder->GetTransform().LocalScale().y, 1.0f);

    board.RunFrames(5);  // D: the eaten cube is gone at the end of this frame
    EXPECT_FALSE(eaten);
    EXPECT_EQ(X(*player), 1.5f);
    EXPECT_EQ(ScaleX(*player), 2.0f);
    EXPECT_EQ(player->NumberHolder()->Number(), 3u);

    board.RunFrames(5);  // half of phase 2: on by half the swipe, shrinking back
    EXPECT_NEAR(X(*player), 1.875f, 1e-4);
    EXPECT_NEAR(ScaleX(*player), 1.25f, 1e-4);
    EXPECT_EQ(player->NumberHolder()->Number(), 3u);

    board.RunFrames(5);  // 2D: the new number shows
    EXPECT_EQ(X(*player), 2.0f);
    EXPECT_EQ(player->GetTransform().LocalScale(), Vec3(1.0f));
    EXPECT_EQ(player->NumberHolder()->Number(), 6u);
    EXPECT_EQ(GameBoard::LabelOf(*player->NumberHolder()), "6");
    EXPECT_TRUE(invoker.Executing());
    EXPECT_EQ(player->GetTransform().Position().y, 0.0f);

    board.RunFrame();  // the command completes and the next one starts
    EXPECT_EQ(invoker.QueuedCount(), 0u);
    EXPECT_GT(player->GetTransform().Position().y, 0.0f);
}

TEST_F(EatTimelineTest, OperatorEatsPlayerAndEndsOnItsOwnCell) {
    Invoker invoker;
    host::Ref<NumberCubes::Player> eaten(player);
    adder->GetTransform().SetLocalScale(Vec3(1.2f, 0.8f, 1.0f));  // ends at unit scale anyway
    invoker.AddCommand(
        std::make_unique<EatCommand>(adder->NumberHolder(), player->NumberHolder(), 0.25f, Vec3(1, 0, 0), 8u));
    board.RunFrames(10);
    EXPECT_FALSE(eaten);
    EXPECT_EQ(X(*adder), 1.5f);
    EXPECT_EQ(ScaleX(*adder), 2.2f);
    board.RunFrames(11);
    EXPECT_FALSE(invoker.Executing());
    EXPECT_EQ(adder->GetTransform().Position(), Vec3(2, 0, 0));
    EXPECT_EQ(adder->GetTransform().LocalScale(), Vec3(1.0f));
    EXPECT_EQ(adder->NumberHolder()->Number(), 8u);
}

TEST_F(EatTimelineTest, EatOfADestroyedCubeChangesNothing) {
    Invoker invoker;
    auto eat = std::make_unique<EatCommand>(player->NumberHolder(), adder->NumberHolder(), 0.25f, Vec3(1, 0, 0), 6u);
    board.Host().DestroyImmediate(adder->GetSceneObject());
    invoker.AddCommand(std::move(eat));
    invoker.AddCommand(Move(*player, Vec3(1, 0, 0)));  // where it is: completes at once too
    EXPECT_FALSE(invoker.Executing());
    board.RunFrames(3);
    EXPECT_EQ(player->GetTransform().Position(), Vec3(1, 0, 0));
    EXPECT_EQ(player->GetTransform().LocalScale(), Vec3(1.0f));
    EXPECT_EQ(player->NumberHolder()->Number(), 3u);
}

TEST_F(EatTimelineTest, EaterDestroyedMidwayEndsTheWait) {
    Invoker invoker;
    invoker.AddCommand(
        std::make_unique<EatCommand>(player->NumberHolder(), adder->NumberHolder(), 0.25f, Vec3(1, 0, 0), 6u));
    board.RunFrames(3);
    board.Host().Destroy(player->GetSceneObject());
    board.RunFrames(3);
    EXPECT_FALSE(invoker.Executing());
}

}  // namespace
