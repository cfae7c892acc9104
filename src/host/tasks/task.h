#pragma once

// host::Task<T>: the host's coroutine task.
//
//   host::Task<int> CountDown(host::Ref<Label> label, int from) {
//       for (int i = from; i > 0; --i) {
//           if (label) label->SetText(std::to_string(i));
//           co_await host::WaitForSeconds(1.0f);
//       }
//       co_return from;
//   }
//
// Rules:
// - Eager: calling a coroutine runs it at once, inside the call, up to its
//   first wait that does not complete at once. A task that never waits has
//   finished when the call returns, and awaiting a finished task goes on
//   without waiting a frame.
// - Waits (see waits.h) resume in the frame-update phase of the frame loop.
//   When an awaited task finishes, its awaiter continues right away.
// - Take parameters BY VALUE, pass Ref<T> handles instead of pointers and
//   references, and never write a coroutine as a lambda with captures: a
//   reference parameter or a capture dangles after the first suspension.
//   Member-function coroutines use `this` after every wait, so run them as
//   routines of their component (TaskScheduler::StartRoutine), which never
//   resume once the component's object is deactivated or destroyed.
// - Ownership: the Task object owns its coroutine. Destroying an unfinished
//   Task stops it for good (its frame is destroyed, never resumed), and so
//   does everything it was awaiting. Forget() hands the task to the host to
//   finish on its own (fire and forget); ForgetThen(hook) does too and tells
//   the hook how it ended, without a frame of its own awaiting it (a queue
//   that runs tasks one after another); StartRoutine hands it to a
//   component.
// - Failures are never lost: an exception escaping a task is rethrown to the
//   task awaiting it (or by Result()); a fire-and-forget task or a routine
//   logs it as an error, and so does a failed task destroyed unobserved.
//   TaskCancelled escaping a task ends it as cancelled, quietly.
// - Only the host's waits can be awaited inside a task.
// - g++ 12 destroys a lambda (or any braced aggregate) that is created
//   inside a `co_await` expression twice. A lambda capturing only pointers,
//   numbers or `this` survives that; one whose captures own something (Ref,
//   shared_ptr, string) corrupts memory. Make such lambdas named variables:
//       auto ready = [cube] { return !cube; };
//       co_await host::WaitUntil(ready);
//       auto fade = tweens.TweenFloat(getAlpha, setAlpha, 1.0f, 0.5f);
//       co_await fade;
//   WaitUntil and WaitWhile refuse such temporaries at compile time.
//   tests/host/tasks/compiler_guard_test.cpp shows the safe forms.

#include <optional>
#include <type_traits>
#include <utility>

#include "host/core/errors.h"
#include "host/std_compat.h"
#include "host/tasks/cancellation.h"
#include "host/tasks/task_detail.h"
#include "host/tasks/task_scheduler.h"
#include "host/tasks/waits.h"

namespace host {

template <class T>
class Task;

namespace detail {

template <class T>
struct IsTask : std::false_type {};
template <class T>
struct IsTask<Task<T>> : std::true_type {};

template <class T>
concept HostAwaitable =
    IsTask<std::remove_cvref_t<T>>::value || std::is_same_v<std::remove_cvref_t<T>, NextFrameWait> ||
    std::is_same_v<std::remove_cvref_t<T>, SecondsWait> || std::is_same_v<std::remove_cvref_t<T>, ConditionWait> ||
    std::is_same_v<std::remove_cvref_t<T>, TweenWait> || std::is_same_v<std::remove_cvref_t<T>, SceneWait> ||
    std::is_convertible_v<T, TweenHandle> || std::is_convertible_v<T, std::shared_ptr<SceneOperation>>;

// Awaits another task. Not polled while the task runs: the task resumes its
// awaiter when it finishes. Polled only after the task went away unfinished.
template <class U, bool MoveResult>
class TaskAwaiter final : public WaitNode {
public:
    explicit TaskAwaiter(PromiseBase* child) : child_(child) {}
    ~TaskAwaiter() override {
        if (child_ && child_->parentNode_ == this) {
            child_->continuation_ = {};
            child_->parent_ = nullptr;
            child_->parentNode_ = nullptr;
        }
    }

    bool await_ready() const noexcept { return child_->Done(); }
    template <class Promise>
    void await_suspend(host::compat::coroutine_handle<Promise> handle) noexcept {
        PromiseBase& self = handle.promise();
        promise_ = &self;
        self.onStack_ = false;
        child_->continuation_ = handle;
        child_->parent_ = &self;
        child_->parentNode_ = this;
        if ((self.owner_ == FrameOwner::Abandoned || self.stopRequested_) && self.scheduler_) self.scheduler_->Bury(self);
    }
    decltype(auto) await_resume() {
        if (promise_) promise_->onStack_ = true;
        if (outcome_ == WaitOutcome::Cancelled || !child_) throw TaskCancelled();
        child_->RethrowIfUnsuccessful();
        auto& promise = static_cast<typename Task<U>::promise_type&>(*child_);
        if constexpr (std::is_void_v<U>) {
            return;
        } else if constexpr (MoveResult) {
            return U(std::move(*promise.value_));
        } else {
            return static_cast<U&>(*promise.value_);
        }
    }

    bool Poll() override { return outcome_ != WaitOutcome::Pending; }
    void ChildGone() noexcept override {
        child_ = nullptr;
        Signal(WaitOutcome::Cancelled);
    }

private:
    PromiseBase* child_;
};

class TaskPromiseCommon : public PromiseBase {
public:
    template <class U>
    TaskAwaiter<U, false> await_transform(Task<U>& task) {
        return TaskAwaiter<U, false>(CheckAwaitable(task.promise_ptr()));
    }
    template <class U>
    TaskAwaiter<U, true> await_transform(Task<U>&& task) {
        return TaskAwaiter<U, true>(CheckAwaitable(task.promise_ptr()));
    }
    FrameAwaiter await_transform(NextFrameWait wait) {
        RequireScheduler(*this);
        return FrameAwaiter(*scheduler_, std::move(wait));
    }
    TimeAwaiter await_transform(SecondsWait wait) {
        RequireScheduler(*this);
        return TimeAwaiter(*scheduler_, std::move(wait));
    }
    ConditionAwaiter await_transform(ConditionWait wait) {
        RequireScheduler(*this);
        return ConditionAwaiter(std::move(wait));
    }
    TweenAwaiter await_transform(TweenWait wait) {
        RequireScheduler(*this);
        return TweenAwaiter(std::move(wait));
    }
    TweenAwaiter await_transform(const TweenHandle& tween) { return await_transform(TweenWait{tween, {}}); }
    TweenAwaiter await_transform(TweenHandle&& tween) { return await_transform(TweenWait{std::move(tween), {}}); }
    TweenAwaiter await_transform(const Sequence& sequence) { return await_transform(TweenWait{sequence, {}}); }
    TweenAwaiter await_transform(Sequence&& sequence) {
        return await_transform(TweenWait{TweenHandle(std::move(sequence)), {}});
    }
    SceneAwaiter await_transform(SceneWait wait) {
        RequireScheduler(*this);
        return SceneAwaiter(std::move(wait));
    }
    SceneAwaiter await_transform(std::shared_ptr<SceneOperation> operation) {
        return await_transform(SceneWait{std::move(operation), {}});
    }
    // Anything else (a foreign awaitable) cannot be awaited inside a task.
    template <class A>
        requires(!HostAwaitable<A>)
    void await_transform(A&&) = delete;

private:
    PromiseBase* CheckAwaitable(PromiseBase* child);
};

}  // namespace detail

template <class T = void>
class [[nodiscard]] Task {
public:
    class promise_type;
    using Handle = host::compat::coroutine_handle<promise_type>;

    Task() = default;
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Task() { Reset(); }

    // False for a default, moved-from, forgotten or routine-adopted Task.
    bool IsValid() const { return static_cast<bool>(handle_); }
    bool IsDone() const { return handle_ && handle_.promise().Done(); }
    bool IsCompleted() const { return Is(detail::TaskState::Completed); }
    bool IsFailed() const { return Is(detail::TaskState::Failed); }
    bool IsCancelled() const { return Is(detail::TaskState::Cancelled); }

    // The result of a finished task; rethrows its failure, throws
    // TaskCancelled when it was cancelled and HostError while it runs.
    decltype(auto) Result() {
        if (!IsDone()) throw HostError("Task::Result: the task has not finished");
        handle_.promise().RethrowIfUnsuccessful();
        if constexpr (!std::is_void_v<T>) return static_cast<T&>(*handle_.promise().value_);
    }

    // Lets the task run to its end on its own; a failure is then logged.
    // The Task is empty afterwards.
    void Forget() {
        if (!handle_) return;
        TaskScheduler::Adopt(handle_.promise());  // throws before taking it over
        handle_ = {};
    }
    // Forget(), and `hook` is told how the task ended, exactly once: at its
    // end, inside this call for a task that has already finished, or when its
    // frame goes unfinished (TaskEnd::Stopped). A failure goes to the hook
    // instead of the log. The result of a Task<T> is dropped.
    void ForgetThen(TaskEndHook hook) {
        if (!handle_) throw HostError("Task::ForgetThen: the task is empty");
        if (!hook.function) throw HostError("Task::ForgetThen: the hook is empty");
        TaskScheduler::Adopt(handle_.promise(), hook);  // throws before taking it over
        handle_ = {};
    }

    // Stops the task for good (as destroying it does).
    void Reset() noexcept {
        if (handle_) std::exchange(handle_, {}).promise().ReleaseFromTask();
    }

    detail::PromiseBase* promise_ptr() const {
        if (!handle_) throw HostError("Task: awaiting an empty task");
        return &handle_.promise();
    }
    // Hands the coroutine over (to the scheduler); the Task is empty afterwards.
    detail::PromiseBase* ReleasePromise() {
        detail::PromiseBase* promise = promise_ptr();
        handle_ = {};
        return promise;
    }

private:
    explicit Task(Handle handle) : handle_(handle) {}
    bool Is(detail::TaskState state) const { return handle_ && handle_.promise().State() == state; }

    Handle handle_;
};

template <class T>
class Task<T>::promise_type : public detail::TaskPromiseCommon {
public:
    Task get_return_object() {
        auto handle = Handle::from_promise(*this);
        self_ = handle;
        return Task(handle);
    }
    detail::FinalAwaiter final_suspend() noexcept { return {*this}; }
    template <class V>
        requires std::is_convertible_v<V&&, T>
    void return_value(V&& value) {
        value_.emplace(std::forward<V>(value));
        state_ = detail::TaskState::Completed;
    }

    std::optional<T> value_;
};

template <>
class Task<void>::promise_type : public detail::TaskPromiseCommon {
public:
    Task get_return_object() {
        auto handle = Handle::from_promise(*this);
        self_ = handle;
        return Task(handle);
    }
    detail::FinalAwaiter final_suspend() noexcept { return {*this}; }
    void return_void() { state_ = detail::TaskState::Completed; }
};

// A task that has already completed.
inline Task<void> CompletedTask() { co_return; }

}  // namespace host
