// Eager start, results, failures and ownership of host::Task.

#include <stdexcept>

#include <gmock/gmock.h>

#include "task_fixture.h"

namespace {

using ::testing::ElementsAre;
using tasks_test::HostFixture;
using tasks_test::MakeTrace;
using tasks_test::TracePtr;

class TaskTest : public HostFixture {};

// Leaves one mark before and one after its only suspension, so the trace shows how far it got.
host::Task<> StepsAroundAWait(TracePtr trace) {
    trace->Add("first step");
    co_await host::NextFrame();
    trace->Add("second step");
}

// The call itself runs the coroutine up to its first wait. Only a frame of the host takes it
// further.
TEST_F(TaskTest, FirstStepRunsInsideTheCallAndTheRestInTheFrameLoop) {
    auto trace = MakeTrace();
    host::Task<> task = StepsAroundAWait(trace);
    EXPECT_THAT(trace->events, ElementsAre("first step"));
    EXPECT_FALSE(task.IsDone());
    Frames(1);
    EXPECT_THAT(trace->events, ElementsAre("first step", "second step"));
    EXPECT_TRUE(task.IsCompleted());
}

// Never suspends, so the returned task is already finished.
host::Task<int> Immediate(int value) { co_return value * 2; }

// Awaits one finished task as a temporary and one by name, since both forms have to work: 1 * 2 +
// 2 * 2 = 6.
host::Task<int> AwaitsFinishedTasks(TracePtr trace) {
    const int a = co_await Immediate(1);
    host::Task<int> b = Immediate(2);
    const int got = a + co_await b;
    trace->Add("sum " + std::to_string(got));
    co_return got;
}

TEST_F(TaskTest, AwaitingFinishedTasksGoesOnWithoutAFrame) {
    auto trace = MakeTrace();
    host::Task<int> task = AwaitsFinishedTasks(trace);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 6);
    EXPECT_THAT(trace->events, ElementsAre("sum 6"));
    // Still frame 0: neither await gave control back to the frame loop.
    EXPECT_EQ(host_.Time().FrameCount(), 0);
}

// Waits the given number of frames, none for 0, and then hands back its own copy of the text.
host::Task<std::string> SlowText(std::string text, int frames) {
    for (int i = 0; i < frames; ++i) co_await host::NextFrame();
    co_return text;
}

host::Task<> AwaitsSlowTask(TracePtr trace, std::shared_ptr<std::int64_t> resumedAt, host::Host* hostPtr) {
    std::string text = co_await SlowText("done", 3);
    *resumedAt = hostPtr->Time().FrameCount();
    trace->Add(text);
}

// SlowText waits three times and so finishes in frame 3. The awaiter must go on in that same
// frame, not in frame 4.
TEST_F(TaskTest, AnAwaiterContinuesInTheFrameTheAwaitedTaskFinishes) {
    auto trace = MakeTrace();
    // Starts at -1 because 0 is a real frame count, the one before the first frame.
    auto resumedAt = std::make_shared<std::int64_t>(-1);
    host::Task<> task = AwaitsSlowTask(trace, resumedAt, &host_);
    Frames(2);
    EXPECT_TRUE(trace->events.empty());
    Frames(1);
    EXPECT_THAT(trace->events, ElementsAre("done"));
    EXPECT_EQ(*resumedAt, 3);
}

// With 0 frames it throws during the call, yet the caller sees no exception: the task keeps it
// until someone awaits it or asks for the result.
host::Task<int> Throws(int framesFirst) {
    for (int i = 0; i < framesFirst; ++i) co_await host::NextFrame();
    throw std::runtime_error("broken step");
    co_return 0;
}

host::Task<> CatchesFailure(TracePtr trace, int framesFirst) {
    try {
        // The stored exception comes out of this co_await with its own type, so an ordinary catch
        // handles it.
        co_await Throws(framesFirst);
    } catch (const std::runtime_error& e) {
        trace->Add(std::string("caught ") + e.what());
    }
}

// Covers a task that failed before it was awaited (0) and one that fails while its awaiter is
// suspended (2). In both cases the awaiter catches the error and itself completes.
TEST_F(TaskTest, AFailureReachesTheAwaitingTask) {
    for (int framesFirst : {0, 2}) {
        auto trace = MakeTrace();
        host::Task<> task = CatchesFailure(trace, framesFirst);
        Frames(framesFirst);
        EXPECT_THAT(trace->events, ElementsAre("caught broken step")) << framesFirst;
        EXPECT_TRUE(task.IsCompleted());
    }
    // The awaiter took the failure, so it does not count as unobserved and nothing is logged.
    EXPECT_TRUE(Errors().empty());
}

TEST_F(TaskTest, ResultRethrowsAndReportsState) {
    host::Task<int> task = Throws(0);
    EXPECT_TRUE(task.IsFailed());
    // Result() on a failed task throws the original exception; on a task still running it throws a
    // HostError, as there is no value yet.
    EXPECT_THROW(task.Result(), std::runtime_error);
    host::Task<std::string> running = SlowText("x", 1);
    EXPECT_THROW(running.Result(), host::HostError);
    EXPECT_TRUE(Errors().empty());  // observed, so nothing is logged
}

// Three ways for a failure to go unobserved: forgotten before it happens, forgotten afterwards,
// and dropped with its handle. The last has a message of its own.
TEST_F(TaskTest, FailuresNobodyAwaitsAreLogged) {
    Throws(1).Forget();
    EXPECT_TRUE(Errors().empty());
    Frames(1);
    EXPECT_THAT(Errors(), ElementsAre("TaskScheduler: a fire-and-forget task failed: broken step"));

    // Clears the captured log so that the next check sees just its own message.
    log_->Clear();
    Throws(0).Forget();  // fails inside the call
    EXPECT_THAT(Errors(), ElementsAre("TaskScheduler: a fire-and-forget task failed: broken step"));

    log_->Clear();
    { host::Task<int> dropped = Throws(0); }
    EXPECT_THAT(Errors(), ElementsAre("TaskScheduler: a task failed and nothing awaited it: broken step"));
}

TEST_F(TaskTest, ForgottenTasksRunToTheirEnd) {
    auto trace = MakeTrace();
    StepsAroundAWait(trace).Forget();
    // Without a handle the task belongs to the scheduler, which counts it as detached until it
    // ends and then frees its coroutine frame.
    EXPECT_EQ(host_.Tasks().DetachedCount(), 1u);
    Frames(1);
    EXPECT_THAT(trace->events, ElementsAre("first step", "second step"));
    EXPECT_EQ(host_.Tasks().DetachedCount(), 0u);
    EXPECT_EQ(host_.Tasks().LiveFrameCount(), 0u);
}

host::Task<> LongChain(TracePtr trace) {
    trace->Add("outer start");
    co_await StepsAroundAWait(trace);
    co_await host::WaitForSeconds(10.0f);
    trace->Add("outer end");
}

// Destroying the outer coroutine also destroys the inner task it holds as a temporary, and with it
// the inner wait. Nothing is left for the scheduler to resume.
TEST_F(TaskTest, DroppingATaskStopsItAndWhatItAwaits) {
    auto trace = MakeTrace();
    {
        host::Task<> task = LongChain(trace);
        // Two coroutines are suspended but only one wait is counted: the inner one waits for a
        // frame, the outer one for the inner.
        EXPECT_EQ(host_.Tasks().WaitingCount(), 1u);
    }
    EXPECT_EQ(host_.Tasks().WaitingCount(), 0u);
    EXPECT_EQ(host_.Tasks().LiveFrameCount(), 0u);
    // Had the wait survived, "second step" would appear in these frames.
    Frames(2);
    EXPECT_THAT(trace->events, ElementsAre("outer start", "first step"));
}

struct Holder {
    host::Task<std::string> pending;
};

// Catches only TaskCancelled, so any other error from the await, such as a HostError for misuse,
// makes this task fail.
host::Task<> AwaitsHeldTask(std::shared_ptr<Holder> holder, TracePtr trace) {
    try {
        co_await holder->pending;
        trace->Add("finished");
    } catch (const host::TaskCancelled&) {
        trace->Add("cancelled");
    }
}

TEST_F(TaskTest, AWaitOnATaskThatGoesAwayEndsAsCancelled) {
    auto holder = std::make_shared<Holder>();
    holder->pending = SlowText("never", 100);
    auto trace = MakeTrace();
    host::Task<> waiter = AwaitsHeldTask(holder, trace);
    Frames(1);
    holder->pending = {};  // e.g. its owner was destroyed
    // The waiter is not resumed inside the assignment above. It learns of the cancellation in the
    // next frame, so code that drops a task is not interrupted by the waiter's code.
    EXPECT_TRUE(trace->events.empty());
    Frames(1);
    EXPECT_THAT(trace->events, ElementsAre("cancelled"));
    // The cancellation was caught, so the waiter ends as completed, not as cancelled.
    EXPECT_TRUE(waiter.IsCompleted());
}

TEST_F(TaskTest, MisuseIsReportedClearly) {
    host::Task<> task = StepsAroundAWait(MakeTrace());
    host::Task<> moved = std::move(task);
    // Moving hands over the coroutine and leaves the source empty. StartRoutine refuses an empty
    // task, while Forget lets it pass.
    EXPECT_FALSE(task.IsValid());
    EXPECT_THROW(host_.Tasks().StartRoutine(host_.CreateObject("o").AddComponent<host::Component>(), std::move(task)),
                 host::HostError);
    task.Forget();  // an empty task: nothing happens
    EXPECT_TRUE(moved.IsValid());

    // One awaiter at a time.
    auto holder = std::make_shared<Holder>();
    holder->pending = SlowText("x", 3);
    auto trace = MakeTrace();
    host::Task<> first = AwaitsHeldTask(holder, trace);
    host::Task<> second = AwaitsHeldTask(holder, trace);
    // The second await throws a HostError inside the call, and the handler in AwaitsHeldTask does
    // not match it. The first awaiter keeps its place and still finishes in frame 3.
    EXPECT_TRUE(second.IsFailed());
    EXPECT_THROW(second.Result(), host::HostError);
    Frames(3);
    EXPECT_THAT(trace->events, ElementsAre("finished"));
}

host::Task<> WaitsOutsideAHost() { co_await host::NextFrame(); }

// No host exists here. A coroutine that never waits needs none; one that waits gets a HostError at
// its co_await, which shows as a failed task and not as an exception from the call.
TEST(TaskWithoutHost, RunsSynchronousPartsAndRefusesToWait) {
    host::Task<int> task = Immediate(4);
    EXPECT_EQ(task.Result(), 8);
    host::Task<> waiting = WaitsOutsideAHost();
    EXPECT_TRUE(waiting.IsFailed());
    EXPECT_THROW(waiting.Result(), host::HostError);
}

// The task is suspended in NextFrame when its host goes. Nothing can resume it any more, so it
// stays unfinished, and its handle may still be asked and destroyed.
TEST(TaskAfterHost, ATaskThatOutlivesItsHostStaysInert) {
    host::Task<> survivor;
    {
        host::Host host(testing_support::QuietOptions());
        survivor = StepsAroundAWait(MakeTrace());
    }
    EXPECT_FALSE(survivor.IsDone());
}

// Forgetting and dropping a failed task agree, even once its host is gone.
TEST(TaskAfterHost, AFailureOutlivingItsHostIsLoggedWhenForgottenOrDropped) {
    // Fails a task under one host and gives it up under another, once by Forget and once by Reset.
    // Both must lead to the same message.
    for (const bool forget : {true, false}) {
        SCOPED_TRACE(forget ? "forgotten" : "dropped");
        host::Task<int> failed;
        {
            host::Host first(testing_support::QuietOptions());
            failed = Throws(0);
        }
        host::Host second(testing_support::QuietOptions());
        // Capture has to start before the task is given up, since that is the moment the failure
        // is logged.
        auto log = second.Log().StartCapture();
        if (forget) failed.Forget();
        else failed.Reset();
        EXPECT_THAT(log->Texts(host::LogLevel::Error),
                    ElementsAre("TaskScheduler: a task failed after its host shut down: broken step"));
    }
}

}  // namespace#include "support/quiet_host.h"

