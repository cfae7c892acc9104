// Task::ForgetThen: a forgotten task tells a hook how it ended, exactly once.

#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "task_fixture.h"

namespace {

using ::testing::ElementsAre;
using tasks_test::HostFixture;

// What a hook heard.
struct Heard {
    std::vector<host::TaskEnd> ends;
    std::vector<std::string> errors;

    // Static and given a context pointer, so that it fits the function-and-context pair a
    // TaskEndHook is made of. It is noexcept, so whatever it rethrows to read the text has to be
    // caught inside; an exception that left it would end the program.
    static void Hear(void* context, host::TaskEnd end, const std::exception_ptr& error) noexcept {
        Heard& heard = *static_cast<Heard*>(context);
        heard.ends.push_back(end);
        // Rethrowing a null exception_ptr is undefined behaviour, so endings without an error stop
        // here.
        if (!error) return;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            heard.errors.emplace_back(e.what());
        }
    }
    // The hook keeps a plain pointer to this object, so a Heard must stay where it is, and outlive
    // the task, until the ending has been told.
    host::TaskEndHook Hook() { return {&Heard::Hear, this}; }
};

class EndHookTest : public HostFixture {};

enum class Ending { Completes, Fails, Cancels };

// With 0 frames the loop never suspends and the task has ended before the call returns. Cancelling
// is done by letting TaskCancelled leave the coroutine, just as a failure is any other exception
// leaving it.
host::Task<> EndsAfter(int frames, Ending ending) {
    for (int i = 0; i < frames; ++i) co_await host::NextFrame();
    if (ending == Ending::Fails) throw std::runtime_error("broken step");
    if (ending == Ending::Cancels) throw host::TaskCancelled();
}

TEST_F(EndHookTest, EveryEndingIsToldOnceWhetherAtOnceOrLater) {
    struct Case {
        Ending ending;
        host::TaskEnd told;
        std::vector<std::string> errors;
    };
    const std::vector<Case> cases = {
        {Ending::Completes, host::TaskEnd::Completed, {}},
        {Ending::Fails, host::TaskEnd::Failed, {"broken step"}},
        {Ending::Cancels, host::TaskEnd::Cancelled, {}},
    };
    for (const Case& c : cases) {
        // With 0 frames the task is already over when ForgetThen gets it, so the hook must hear of
        // it inside that call; with 2 frames it ends later, in the frame loop.
        for (const int frames : {0, 2}) {
            SCOPED_TRACE(::testing::Message() << static_cast<int>(c.ending) << " after " << frames << " frames");
            Heard heard;
            EndsAfter(frames, c.ending).ForgetThen(heard.Hook());
            if (frames > 0) {
                EXPECT_TRUE(heard.ends.empty());
                EXPECT_EQ(host_.Tasks().DetachedCount(), 1u);
                // One frame short of the end: the hook must still have heard nothing.
                Frames(frames - 1);
                EXPECT_TRUE(heard.ends.empty());
                Frames(1);
            }
            EXPECT_THAT(heard.ends, ElementsAre(c.told));
            EXPECT_EQ(heard.errors, c.errors);
            // A further frame would bring out a second call of the hook or a coroutine frame that
            // was not freed.
            Frames(1);
            EXPECT_EQ(heard.ends.size(), 1u);
            EXPECT_EQ(host_.Tasks().LiveFrameCount(), 0u);
        }
    }
    // A failure goes to the hook, not to the log.
    EXPECT_TRUE(Errors().empty());
}

host::Task<> WaitsLong() { co_await host::WaitForSeconds(100.0f); }

// Tasks finished when handed over are destroyed at once and never counted
// as running on their own.
TEST_F(EndHookTest, TasksFinishedWhenHandedOverLeaveNothingCounted) {
    Heard heard;
    EndsAfter(0, Ending::Completes).ForgetThen(heard.Hook());
    EndsAfter(0, Ending::Completes).Forget();
    // The only one of the three still waiting, so it alone accounts for both counts of 1 until the
    // next frame ends it.
    EndsAfter(1, Ending::Completes).Forget();
    EXPECT_EQ(host_.Tasks().DetachedCount(), 1u);
    EXPECT_EQ(host_.Tasks().LiveFrameCount(), 1u);
    Frames(1);
    EXPECT_EQ(host_.Tasks().DetachedCount(), 0u);
    EXPECT_EQ(host_.Tasks().LiveFrameCount(), 0u);
}

TEST(EndHookAfterHost, AFrameThatGoesUnfinishedIsToldStopped) {
    // Both are declared before the host because `waiting` is told during the host's destruction
    // and has to be alive then.
    Heard waiting;
    Heard late;
    host::Task<> outlives;
    {
        host::Host host(testing_support::QuietOptions());
        WaitsLong().ForgetThen(waiting.Hook());
        // Kept in a handle rather than forgotten, so it is still valid after the host has gone.
        outlives = WaitsLong();
        host.RunFrame(0.1f);
        EXPECT_TRUE(waiting.ends.empty());
    }
    EXPECT_THAT(waiting.ends, ElementsAre(host::TaskEnd::Stopped));
    // Handed over once its host is gone: it could never run again.
    outlives.ForgetThen(late.Hook());
    EXPECT_THAT(late.ends, ElementsAre(host::TaskEnd::Stopped));
    EXPECT_FALSE(outlives.IsValid());
}

struct Holder {
    host::Task<> pending;
};

// Awaits a task it does not own. The shared_ptr parameter lives in the coroutine frame and keeps
// the holder itself alive, while the test can still replace `pending`.
host::Task<> AwaitsHeld(std::shared_ptr<Holder> holder) { co_await holder->pending; }

TEST_F(EndHookTest, ATaskWhoseAwaitedTaskGoesAwayIsToldCancelled) {
    auto holder = std::make_shared<Holder>();
    holder->pending = WaitsLong();
    Heard heard;
    AwaitsHeld(holder).ForgetThen(heard.Hook());
    Frames(1);
    // Assigning an empty task destroys the awaited one. The await then throws TaskCancelled, which
    // AwaitsHeld does not catch, so its own ending is told as Cancelled and not as Failed.
    holder->pending = {};  // its owner went
    Frames(1);
    EXPECT_THAT(heard.ends, ElementsAre(host::TaskEnd::Cancelled));
    EXPECT_EQ(host_.Tasks().LiveFrameCount(), 0u);
}

// The hook may hand over the next task at once: a queue without a frame of
// its own.
struct Chain {
    // Endings still to come, the one of the task started by the test included.
    int left = 3;
    std::vector<std::int64_t> endedInFrame;
    host::Host* host = nullptr;

    static void Next(void* context, host::TaskEnd, const std::exception_ptr&) noexcept {
        Chain& chain = *static_cast<Chain*>(context);
        chain.endedInFrame.push_back(chain.host->Time().FrameCount());
        // Counts down before it starts another: 3 to 2 and 2 to 1 each start a task, 1 to 0 stops
        // the chain, which gives three endings. Each new task waits one frame, so it cannot end in
        // the frame that started it.
        if (--chain.left > 0) EndsAfter(1, Ending::Completes).ForgetThen({&Chain::Next, &chain});
    }
};

TEST_F(EndHookTest, AHookMayStartTheNextTask) {
    Chain chain;
    chain.host = &host_;
    EndsAfter(1, Ending::Completes).ForgetThen({&Chain::Next, &chain});
    // Two frames more than the chain needs, so a fourth ending would show.
    Frames(5);
    EXPECT_THAT(chain.endedInFrame, ElementsAre(1, 2, 3));
    EXPECT_EQ(host_.Tasks().LiveFrameCount(), 0u);
}

// Takes a pointer so that the task stays owned by the test while it is being awaited.
host::Task<> AwaitsIt(host::Task<>* task) { co_await *task; }

TEST_F(EndHookTest, MisuseIsRefusedAndLeavesTheTaskAsItWas) {
    Heard heard;
    host::Task<> empty;
    EXPECT_THROW(empty.ForgetThen(heard.Hook()), host::HostError);
    host::Task<> task = WaitsLong();
    EXPECT_THROW(task.ForgetThen({}), host::HostError);
    // Must stay alive during the next check: it is this pending await that makes `task` impossible
    // to hand over.
    host::Task<> awaiting = AwaitsIt(&task);
    EXPECT_THROW(task.ForgetThen(heard.Hook()), host::HostError);
    EXPECT_TRUE(task.IsValid());
    EXPECT_FALSE(task.IsDone());
    EXPECT_TRUE(heard.ends.empty());
}

}  // namespace
