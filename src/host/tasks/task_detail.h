#pragma once

// Internals shared by tasks, waits and the scheduler. Not for direct use.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <string>

#include "host/std_compat.h"
#include "host/tasks/cancellation.h"
#include "host/tasks/task_end.h"

namespace host {

class TaskScheduler;

namespace detail {

enum class TaskState : std::uint8_t { Running, Completed, Failed, Cancelled };

// Who destroys a coroutine frame.
enum class FrameOwner : std::uint8_t {
    Task,       // the Task object that was returned for it
    Detached,   // the scheduler, after Forget(); destroyed when it finishes
    Routine,    // the scheduler, as a routine of a component
    Abandoned,  // nobody: its Task went away while it was running; destroyed
                // at the next safe point, never resumed
};

enum class WaitOutcome : std::uint8_t { Pending, Completed, Cancelled, Failed };

// A wait that ends when a clock reaches a known value: the scheduler keeps
// that value beside the node and tests it without touching the node.
enum class WaitClock : std::uint8_t { None, Frame, Game, Unscaled, Real };

inline constexpr std::uint32_t kNoRoutine = std::numeric_limits<std::uint32_t>::max();

class WaitNode;

// The part of every task promise that does not depend on the result type.
class PromiseBase {
public:
    PromiseBase();  // inline, in task_scheduler.h: every task makes one
    ~PromiseBase();
    PromiseBase(const PromiseBase&) = delete;
    PromiseBase& operator=(const PromiseBase&) = delete;

    host::compat::suspend_never initial_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept;

    bool Done() const { return state_ != TaskState::Running; }
    TaskState State() const { return state_; }
    // Rethrows a stored failure (marking it observed) or TaskCancelled.
    void RethrowIfUnsuccessful();

    // False when this frame, or any frame waiting on it, must never run again
    // (stopped routine, dead or inactive routine owner, abandoned frame).
    bool MayResume();

    // Final suspension: true when the frame destroys itself right away.
    bool FinishAndShouldSelfDestroy() noexcept;
    // Final suspension of a kept frame: the awaiting frame to resume, if any.
    host::compat::coroutine_handle<> ContinuationAfterFinish() noexcept;

    // The Task object that owned this frame is going away.
    void ReleaseFromTask() noexcept;
    // Tells the end hook (if any) how the task ended, once.
    void TellEnd(TaskEnd end) noexcept;
    TaskEnd EndOfFinished() const noexcept {
        return state_ == TaskState::Failed      ? TaskEnd::Failed
               : state_ == TaskState::Cancelled ? TaskEnd::Cancelled
                                                : TaskEnd::Completed;
    }
    // Logs the stored failure: through the scheduler, or straight to the
    // current host's log once the scheduler is gone.
    void ReportFailure() const noexcept;

    // --- state (the scheduler and the awaiters work on it directly) ---
    TaskScheduler* scheduler_ = nullptr;
    host::compat::coroutine_handle<> self_;
    // The frame awaiting this one and its awaiter (set while it waits here).
    host::compat::coroutine_handle<> continuation_;
    PromiseBase* parent_ = nullptr;
    WaitNode* parentNode_ = nullptr;
    // All frames of a scheduler form one intrusive list (for shutdown).
    PromiseBase* prev_ = nullptr;
    PromiseBase* next_ = nullptr;
    // Told when a forgotten task ends (Task::ForgetThen).
    TaskEndHook endHook_;
    std::uint32_t routineSlot_ = kNoRoutine;
    TaskState state_ = TaskState::Running;
    FrameOwner owner_ = FrameOwner::Task;
    bool onStack_ = true;  // running, or calling into something that is
    bool stopRequested_ = false;
    bool buried_ = false;
    bool errorObserved_ = false;
    bool runsOnItsOwn_ = false;  // forgotten and counted by its scheduler
    std::exception_ptr error_;
};

struct FinalAwaiter {
    PromiseBase& promise;
    bool await_ready() noexcept { return promise.FinishAndShouldSelfDestroy(); }
    host::compat::coroutine_handle<> await_suspend(host::compat::coroutine_handle<>) noexcept {
        return promise.ContinuationAfterFinish();
    }
    void await_resume() noexcept {}
};

// One suspended wait. It lives inside the waiting coroutine's frame, as the
// awaiter of its co_await, and is polled by the scheduler once per
// frame-update phase while registered. Destroying it (the frame is
// destroyed) unregisters it.
class WaitNode {
public:
    WaitNode() = default;
    explicit WaitNode(CancellationToken token) : token_(std::move(token)) {}
    virtual ~WaitNode();
    WaitNode(const WaitNode&) = delete;
    WaitNode& operator=(const WaitNode&) = delete;

    // True when the wait is over; sets outcome_ (and error_ for a failure).
    virtual bool Poll() = 0;
    // The awaited task went away unfinished (task awaits only).
    virtual void ChildGone() noexcept {}

    // Whether the frame-update phase should resume the waiter now.
    bool Ready() {
        if (outcome_ != WaitOutcome::Pending) return true;
        if (token_.IsCancellationRequested()) {
            outcome_ = WaitOutcome::Cancelled;
            return true;
        }
        return Poll();
    }

    // The common parts of await_suspend (inline, in task_scheduler.h) and
    // await_resume.
    void SuspendIn(PromiseBase& promise);
    void Resumed();
    // Finishes the wait from outside (an awaited task went away) and lets the
    // next frame-update phase resume the waiter.
    void Signal(WaitOutcome outcome);

    PromiseBase* promise_ = nullptr;
    TaskScheduler* registeredWith_ = nullptr;
    WaitClock clock_ = WaitClock::None;
    double until_ = 0.0;  // ready once the clock reaches it
    std::size_t slot_ = 0;
    CancellationToken token_;
    WaitOutcome outcome_ = WaitOutcome::Pending;
    std::exception_ptr error_;
};

// The text of a stored exception ("unknown exception" for a non-standard one).
std::string DescribeError(const std::exception_ptr& error);

// The scheduler of the running host, kept up to date by the host: nullptr
// when no host runs or its scheduler has shut down. Read by every new task.
extern TaskScheduler* runningScheduler;
inline TaskScheduler* CurrentScheduler() noexcept { return runningScheduler; }
// Throws HostError when a task tries to wait without a running host.
void RequireScheduler(const PromiseBase& promise);

}  // namespace detail
}  // namespace host
