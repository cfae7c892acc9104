// When each kind of wait resumes, measured frame by frame.

#include <gmock/gmock.h>

#include "task_fixture.h"

namespace {

using ::testing::ElementsAre;
using tasks_test::HostFixture;

// What a waiting coroutine saw when it went on. The value -1 means it never did, as 0 is a valid
// frame and a valid time.
struct Stamp {
    bool done = false;
    bool cancelled = false;
    std::int64_t frame = -1;
    float gameTime = -1.0f;
};
using StampPtr = std::shared_ptr<Stamp>;

class WaitsTest : public HostFixture {};

// Takes a ready-made wait, so one coroutine serves game, unscaled and real seconds. It catches the
// cancellation to record it, and so ends as completed either way.
host::Task<> Seconds(host::SecondsWait wait, StampPtr stamp, host::Host* host) {
    try {
        co_await wait;
        stamp->done = true;
        stamp->frame = host->Time().FrameCount();
        stamp->gameTime = host->Time().GameTime();
    } catch (const host::TaskCancelled&) {
        stamp->cancelled = true;
    }
}

// Frames here last 0.125 s, which floats hold exactly, so the fourth frame reaches 0.5 s without a
// rounding error.
TEST_F(WaitsTest, GameSecondsCompleteNoEarlierThanTheirGameTime) {
    auto stamp = std::make_shared<Stamp>();
    host::Task<> task = Seconds(host::WaitForSeconds(0.5f), stamp, &host_);
    Frames(3);  // 0.375 s
    EXPECT_FALSE(stamp->done);
    Frames(1);  // 0.5 s
    EXPECT_TRUE(stamp->done);
    EXPECT_EQ(stamp->frame, 4);

    // Frames that do not divide the wait: the first frame at or past it.
    auto odd = std::make_shared<Stamp>();
    // Game time has already moved on in the first part, so the second wait is measured from here.
    const float start = host_.Time().GameTime();
    host::Task<> second = Seconds(host::WaitForSeconds(0.5f), odd, &host_);
    // The limit of 100 frames keeps the test from hanging if the wait never ends; about 30 are
    // needed.
    for (int i = 0; i < 100 && !odd->done; ++i) host_.RunFrame(1.0f / 60.0f);
    ASSERT_TRUE(odd->done);
    // The small margin below allows for rounding in the summed frame times. The bound above says
    // the wait ends less than one frame late.
    EXPECT_GE(odd->gameTime - start, 0.5f - 1e-6f);
    EXPECT_LT(odd->gameTime - start, 0.5f + 1.0f / 60.0f);
}

// The three waits start together and 40 frames pass at time scale 0. Unscaled and real seconds are
// through in frame 4 (4 * 0.125 = 0.5), while the game wait has not advanced at all.
TEST_F(WaitsTest, GameSecondsStallWhileTheTimeScaleIsZero) {
    auto game = std::make_shared<Stamp>();
    auto unscaled = std::make_shared<Stamp>();
    auto real = std::make_shared<Stamp>();
    host::Task<> a = Seconds(host::WaitForSeconds(0.5f), game, &host_);
    host::Task<> b = Seconds(host::WaitForUnscaledSeconds(0.5f), unscaled, &host_);
    host::Task<> c = Seconds(host::WaitForRealSeconds(0.5f), real, &host_);
    host_.Time().SetTimeScale(0.0f);
    Frames(40);
    EXPECT_FALSE(game->done);
    EXPECT_EQ(unscaled->frame, 4);
    EXPECT_EQ(real->frame, 4);
    host_.Time().SetTimeScale(2.0f);
    Frames(2);  // 0.25 s of frames, 0.5 s of game time
    // At scale 2 each frame is worth 0.25 s of game time, so two frames after frame 40 complete
    // the wait.
    EXPECT_EQ(game->frame, 42);
}

// One frame of 2 s pays for a real wait of 1 s at once. The unscaled wait is credited with the
// clamped third of a second only and goes on waiting.
TEST_F(WaitsTest, RealSecondsIgnoreTheFrameClamp) {
    auto unscaled = std::make_shared<Stamp>();
    auto real = std::make_shared<Stamp>();
    host::Task<> a = Seconds(host::WaitForUnscaledSeconds(1.0f), unscaled, &host_);
    host::Task<> b = Seconds(host::WaitForRealSeconds(1.0f), real, &host_);
    host_.RunFrame(2.0f);  // a hitch: clamped to a third of a second for unscaled time
    EXPECT_TRUE(real->done);
    EXPECT_FALSE(unscaled->done);
}

// A wait of zero or negative length does not suspend, so the coroutine runs to its end inside the
// call and no frame is needed.
TEST_F(WaitsTest, ZeroSecondsCompleteInsideTheCall) {
    for (float seconds : {0.0f, -1.0f}) {
        auto stamp = std::make_shared<Stamp>();
        host::Task<> task = Seconds(host::WaitForSeconds(seconds), stamp, &host_);
        EXPECT_TRUE(stamp->done);
        EXPECT_TRUE(task.IsCompleted());
    }
}

// Notes the frame of each resumption, so a skipped or doubled frame shows in the list.
host::Task<> NextFrames(int count, std::shared_ptr<std::vector<std::int64_t>> frames, host::Host* host) {
    for (int i = 0; i < count; ++i) {
        co_await host::NextFrame();
        frames->push_back(host->Time().FrameCount());
    }
}

// Starts a task from inside OnUpdate (phase 4) of a chosen frame.
class StartsInUpdate : public host::Component {
public:
    std::shared_ptr<std::vector<std::int64_t>> frames = std::make_shared<std::vector<std::int64_t>>();
    // Kept as a member because dropping the handle would stop the task.
    host::Task<> task;

protected:
    void OnUpdate() override {
        // True in one frame only; starting again in a later frame would replace the running task.
        if (GetHost().Time().FrameCount() == 2) task = NextFrames(2, frames, &GetHost());
    }
};

// A wait never ends in the frame it was started in: begun before frame 1 it resumes in 1, 2 and 3,
// begun during frame 2 it resumes in 3 and 4.
TEST_F(WaitsTest, NextFrameResumesInTheFollowingFrame) {
    auto frames = std::make_shared<std::vector<std::int64_t>>();
    host::Task<> between = NextFrames(3, frames, &host_);  // started between frames
    auto& starter = host_.CreateObject("starter").AddComponent<StartsInUpdate>();
    Frames(5);
    EXPECT_THAT(*frames, ElementsAre(1, 2, 3));
    EXPECT_THAT(*starter.frames, ElementsAre(3, 4));
}

// Sets a flag in OnUpdate of frame 3, and another from a tween callback
// (the tween phase, after the frame-update phase) of frame 3.
class FlagSetter : public host::Component {
public:
    // The flags are shared so that the waiting conditions and the tween callback hold them
    // directly and do not need the component.
    std::shared_ptr<bool> inUpdate = std::make_shared<bool>(false);
    std::shared_ptr<bool> inTweenPhase = std::make_shared<bool>(false);

protected:
    void OnUpdate() override {
        if (GetHost().Time().FrameCount() != 3) return;
        *inUpdate = true;
        auto flag = inTweenPhase;
        // A tween of length 0 ends in this same frame's tween phase, which puts its OnComplete
        // after the point where conditions are tested.
        GetHost().Tweens().TweenFloat([] { return 0.0f; }, [](float) {}, 1.0f, 0.0f).OnComplete([flag] {
            *flag = true;
        });
    }
};

host::Task<> Until(std::shared_ptr<bool> flag, StampPtr stamp, host::Host* host) {
    // Named because it owns a shared_ptr: as a temporary inside the co_await expression it could
    // be destroyed twice by g++ 12.
    auto isSet = [flag] { return *flag; };
    co_await host::WaitUntil(isSet);
    stamp->done = true;
    stamp->frame = host->Time().FrameCount();
}

// Conditions are tested after OnUpdate and before the tweens. A flag set in OnUpdate of frame 3 is
// therefore seen in frame 3, one set by a tween in frame 3 only in frame 4.
TEST_F(WaitsTest, AConditionResumesInTheFirstFrameWhoseUpdatePhaseSeesItTrue) {
    auto& setter = host_.CreateObject("setter").AddComponent<FlagSetter>();
    auto byUpdate = std::make_shared<Stamp>();
    auto byTween = std::make_shared<Stamp>();
    host::Task<> a = Until(setter.inUpdate, byUpdate, &host_);
    host::Task<> b = Until(setter.inTweenPhase, byTween, &host_);
    Frames(5);
    EXPECT_EQ(byUpdate->frame, 3);
    EXPECT_EQ(byTween->frame, 4);

    // A condition already true is still tested in the frame loop.
    auto already = std::make_shared<Stamp>();
    // Unlike a wait of zero seconds, WaitUntil does not go straight on: the condition is first
    // looked at in the next frame.
    host::Task<> c = Until(std::make_shared<bool>(true), already, &host_);
    EXPECT_FALSE(already->done);
    Frames(1);
    EXPECT_TRUE(already->done);
}

// The condition is called by the frame loop, not by this coroutine, yet its exception comes out of
// the co_await here and can be caught like any other.
host::Task<> WhileThrows(std::shared_ptr<std::string> caught) {
    try {
        co_await host::WaitWhile([]() -> bool { throw std::runtime_error("bad condition"); });
    } catch (const std::runtime_error& e) {
        *caught = e.what();
    }
}

TEST_F(WaitsTest, AConditionThatThrowsFailsTheWaitingTask) {
    auto caught = std::make_shared<std::string>();
    host::Task<> task = WhileThrows(caught);
    Frames(1);
    EXPECT_EQ(*caught, "bad condition");
}

// Reports back only when its token has not been cancelled.
host::Task<> ReportUnlessCancelled(host::CancellationToken token, StampPtr stamp) {
    co_await host::WaitForSeconds(1.0f);  // not cancellable itself
    if (!token.IsCancellationRequested()) stamp->done = true;
}

// Compares two ways to honour a token: `polled` sleeps on and asks the token when it wakes,
// `cancellable` gives the token to the wait and is woken early.
TEST_F(WaitsTest, CancellingATokenStopsTheWorkFromReportingBack) {
    host::CancellationSource source;
    auto polled = std::make_shared<Stamp>();
    auto cancellable = std::make_shared<Stamp>();
    ReportUnlessCancelled(source.Token(), polled).Forget();
    host::Task<> wait = Seconds(host::WaitForSeconds(1.0f, source.Token()), cancellable, &host_);
    Frames(2);
    source.Cancel();
    EXPECT_FALSE(cancellable->cancelled);  // seen at the next frame-update phase
    Frames(1);
    EXPECT_TRUE(cancellable->cancelled);
    EXPECT_FALSE(cancellable->done);
    // 13 frames, or 1.625 s, have passed by now. The polled wait of 1 s is over, so its silence
    // comes from the token and not from still waiting.
    Frames(10);
    EXPECT_FALSE(polled->done);
    // A finished task keeps its coroutine frame for as long as its handle exists; the forgotten
    // one has already been freed.
    EXPECT_EQ(host_.Tasks().LiveFrameCount(), 1u);  // only `wait`, finished
    EXPECT_TRUE(wait.IsCompleted());
}

// Has no handler, so the TaskCancelled from the wait leaves the coroutine and the task itself ends
// as cancelled.
host::Task<> LeaksCancellation(host::CancellationToken token) { co_await host::NextFrame(token); }

TEST_F(WaitsTest, ACancelledTokenEndsWaitsAtOnceAndCancelsQuietly) {
    host::CancellationSource source;
    // Cancelled before the wait begins, so the co_await throws inside the call and no frame has to
    // run.
    source.Cancel();
    host::Task<> task = LeaksCancellation(source.Token());
    EXPECT_TRUE(task.IsCancelled());
    EXPECT_THROW(task.Result(), host::TaskCancelled);
    LeaksCancellation(source.Token()).Forget();
    // Cancellation is not a failure: forgetting such a task logs nothing, whereas a task that
    // failed would be reported.
    EXPECT_TRUE(Errors().empty());
}

// Notes the frame on both paths, as a killed tween surfaces as TaskCancelled and a completed one
// as a normal return.
host::Task<> AwaitsTween(host::TweenHandle tween, StampPtr stamp, host::Host* host) {
    try {
        co_await tween;
        stamp->done = true;
        stamp->frame = host->Time().FrameCount();
    } catch (const host::TaskCancelled&) {
        stamp->cancelled = true;
        stamp->frame = host->Time().FrameCount();
    }
}

TEST_F(WaitsTest, ATweenWaitEndsWithTheTween) {
    auto value = std::make_shared<float>(0.0f);
    // Makes tweens of 0.25 s, which is two frames. The getter and setter share ownership of the
    // value.
    auto tween = [&] {
        return host_.Tweens().TweenFloat([value] { return *value; }, [value](float v) { *value = v; }, 1.0f, 0.25f);
    };
    auto completed = std::make_shared<Stamp>();
    auto killed = std::make_shared<Stamp>();
    auto killedWithCompletion = std::make_shared<Stamp>();
    host::TweenHandle toKill = tween();
    host::TweenHandle toComplete = tween();
    host::Task<> a = AwaitsTween(tween(), completed, &host_);
    host::Task<> b = AwaitsTween(toKill, killed, &host_);
    host::Task<> c = AwaitsTween(toComplete, killedWithCompletion, &host_);
    Frames(1);
    // Kill() cancels the awaiter; Kill(true) completes the tween, so its awaiter goes on normally.
    // Both awaiters are resumed in the following frame.
    toKill.Kill();
    toComplete.Kill(true);
    Frames(1);
    EXPECT_TRUE(killed->cancelled);
    EXPECT_TRUE(killedWithCompletion->done);
    Frames(1);  // the tween ends in frame 2's tween phase; its awaiter goes on in frame 3
    EXPECT_TRUE(completed->done);
    EXPECT_EQ(completed->frame, 3);

    auto late = std::make_shared<Stamp>();
    // Awaiting a tween that was killed earlier does not suspend: the cancellation is thrown inside
    // the call.
    host::Task<> d = AwaitsTween(toKill, late, &host_);  // already over
    EXPECT_TRUE(late->cancelled);
}

// A scene wait reports failure by its bool result and not by an exception. The `cancelled` flag
// stands for "not loaded" here.
host::Task<> AwaitsScene(std::shared_ptr<host::SceneOperation> operation, StampPtr stamp,
                         host::Host* host) {
    const bool ok = co_await operation;
    stamp->done = ok;
    stamp->cancelled = !ok;
    stamp->frame = host->Time().FrameCount();
}

TEST_F(WaitsTest, ASceneWaitEndsWhenTheLoadCompletes) {
    host_.Scenes().SetBuildList({{0, "Scenes/A"}});
    host_.Scenes().RegisterContent("Scenes/A", [](host::Host&, host::Scene&) {});
    auto loaded = std::make_shared<Stamp>();
    auto failed = std::make_shared<Stamp>();
    host::Task<> a = AwaitsScene(host_.Scenes().LoadSceneAsync("Scenes/A"), loaded, &host_);
    // This scene is not in the build list, so the operation has already failed when it is returned
    // and the await goes straight on.
    host::Task<> b = AwaitsScene(host_.Scenes().LoadSceneAsync("Scenes/Missing"), failed, &host_);
    EXPECT_TRUE(failed->cancelled);  // failed at once
    Frames(1);  // completes at the end of frame 1
    EXPECT_FALSE(loaded->done);
    // The load is done only after frame 1 has passed the point where waits resume, so the awaiter
    // goes on in frame 2.
    Frames(1);
    EXPECT_TRUE(loaded->done);
    EXPECT_EQ(loaded->frame, 2);
}

}  // namespace
