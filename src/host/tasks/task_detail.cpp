/*
 * Governs how a task's coroutine frame ends, who learns of it and when it is destroyed. A frame is
 * tied to its awaiter by continuation_, parent_ and parentNode_, which are set together. A
 * finishing frame hands control to that awaiter; one that goes unfinished signals the awaiter's
 * wait node as cancelled, and the node registers with the scheduler to be polled.
 */
#include "host/tasks/task_detail.h"

#include <utility>

#include "host/core/errors.h"
#include "host/host.h"
#include "host/tasks/task.h"
#include "host/tasks/task_scheduler.h"

namespace host::detail {

TaskScheduler* runningScheduler = nullptr;

void RequireScheduler(const PromiseBase& promise) {
    if (!promise.scheduler_) throw HostError("Task: a task can only wait while a host runs");
}

// --- PromiseBase ---------------------------------------------------------------

PromiseBase::~PromiseBase() {
    // A forgotten task destroyed before it finished (its host shut down).
    if (endHook_.function) TellEnd(TaskEnd::Stopped);
    // Whoever awaited this frame learns that it ended unfinished.
    if (WaitNode* node = std::exchange(parentNode_, nullptr)) {
        parent_ = nullptr;
        continuation_ = {};
        // The awaiter is not resumed here: its wait is marked cancelled, and TaskCancelled is
        // thrown once it resumes.
        node->ChildGone();
    }
    if (scheduler_) {
        if (routineSlot_ != kNoRoutine) scheduler_->ReleaseRoutine(*this);
        scheduler_->UnlinkFrame(*this);
    }
}

void PromiseBase::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const TaskCancelled&) {
        state_ = TaskState::Cancelled;
    } catch (...) {
        error_ = std::current_exception();
        state_ = TaskState::Failed;
    }
}

void PromiseBase::RethrowIfUnsuccessful() {
    if (state_ == TaskState::Failed) {
        // Keeps ReleaseFromTask from logging a failure that has already been handed on.
        errorObserved_ = true;
        std::rethrow_exception(error_);
    }
    if (state_ == TaskState::Cancelled) throw TaskCancelled();
}

// Climbs from this frame to the outermost awaiter, since one stopped frame blocks those it awaits:
// if A awaits B and B awaits C, stopping A makes this false for C.
bool PromiseBase::MayResume() {
    PromiseBase* frame = this;
    for (;;) {
        if (frame->owner_ == FrameOwner::Abandoned || frame->stopRequested_ || frame->buried_) return false;
        if (!frame->parent_) break;
        frame = frame->parent_;
    }
    if (frame->owner_ == FrameOwner::Routine)
        return frame->scheduler_ && frame->scheduler_->RoutineMayResume(frame->routineSlot_);
    return true;
}

std::string DescribeError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

void PromiseBase::ReportFailure() const noexcept {
    if (scheduler_) scheduler_->ReportFailure(*this);
    else if (Host::HasCurrent())
        Host::Current().Log().Error("TaskScheduler: a task failed after its host shut down: " + DescribeError(error_));
}

// Returns true when no Task owns the frame any more, so it must destroy itself; a frame still
// owned by its Task stays, keeping the result readable.
bool PromiseBase::FinishAndShouldSelfDestroy() noexcept {
    onStack_ = false;
    if (state_ == TaskState::Running) state_ = TaskState::Completed;
    if (owner_ == FrameOwner::Task) return false;
    // The hook takes a failure over; without one it is logged.
    if (endHook_.function) TellEnd(EndOfFinished());
    else if (state_ == TaskState::Failed) ReportFailure();
    return true;
}

void PromiseBase::TellEnd(TaskEnd end) noexcept {
    // Taken out before the call, so the destructor finds no hook and cannot report Stopped after
    // the real end.
    const TaskEndHook hook = std::exchange(endHook_, {});
    if (end == TaskEnd::Failed) errorObserved_ = true;
    hook.function(hook.context, end, error_);
}

host::compat::coroutine_handle<> PromiseBase::ContinuationAfterFinish() noexcept {
    if (!continuation_) return host::compat::noop_coroutine();
    PromiseBase* parent = parent_;
    if (!parent->MayResume()) {
        if (scheduler_) scheduler_->StopBlockedChain(*parent);
        return host::compat::noop_coroutine();
    }
    // The awaiter reads the result through its own pointer to this frame.
    parentNode_ = nullptr;
    // With the links cleared, destroying this frame later does not signal a cancellation to an
    // awaiter that already went on.
    parent_ = nullptr;
    return std::exchange(continuation_, {});
}

void PromiseBase::ReleaseFromTask() noexcept {
    if (WaitNode* node = std::exchange(parentNode_, nullptr)) {
        parent_ = nullptr;
        continuation_ = {};
        node->ChildGone();
    }
    if (Done()) {
        if (state_ == TaskState::Failed && !errorObserved_) ReportFailure();
        self_.destroy();
        return;
    }
    if (onStack_) {
        // Still on the call stack: it is destroyed at its next wait, or
        // destroys itself when it finishes.
        owner_ = FrameOwner::Abandoned;
        return;
    }
    self_.destroy();
}

// --- WaitNode ------------------------------------------------------------------

WaitNode::~WaitNode() {
    if (registeredWith_) registeredWith_->Unregister(*this);
}

void WaitNode::Resumed() {
    // Set before either throw, because the exception unwinds through a frame that is running again
    // and must not be destroyed under itself.
    if (promise_) promise_->onStack_ = true;
    if (outcome_ == WaitOutcome::Cancelled) throw TaskCancelled();
    if (outcome_ == WaitOutcome::Failed) std::rethrow_exception(error_);
}

void WaitNode::Signal(WaitOutcome outcome) {
    outcome_ = outcome;
    if (!registeredWith_ && promise_ && promise_->scheduler_) promise_->scheduler_->Register(*this);
}

// A frame has room for one awaiter, so a second would overwrite the first one's continuation; a
// task awaiting itself could never finish.
PromiseBase* TaskPromiseCommon::CheckAwaitable(PromiseBase* child) {
    if (child == this) throw HostError("Task: a task cannot await itself");
    if (child->parent_) throw HostError("Task: the task is already awaited by another task");
    return child;
}

}  // namespace host::detail
