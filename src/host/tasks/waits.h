#pragma once

// What a task can wait for. Inside a host::Task, `co_await` any of these:
//
//   co_await host::NextFrame();                 // the next frame's update phase
//   co_await host::WaitForSeconds(0.5f);        // game time: stalls at time scale 0
//   co_await host::WaitForUnscaledSeconds(1);   // ignores the time scale
//   co_await host::WaitForRealSeconds(2);       // wall-clock frame durations, unclamped
//   co_await host::WaitUntil(condition);        // tested once per frame
//   co_await host::WaitWhile(condition);
//   co_await tween;                             // a TweenHandle or Sequence ends
//   bool ok = co_await operation;               // a scene load or unload completes
//   T value = co_await otherTask;               // another task finishes
//
// Every wait is tested in the frame-update phase, in the order the waits
// began; a wait that begins during that phase is first tested in the next
// frame. A time wait of zero or fewer seconds completes at once, without
// waiting. Waits given a cancellation token, a killed tween, and an awaited
// task that is stopped before it finishes resume by throwing TaskCancelled.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "host/core/errors.h"
#include "host/scene/scene_manager.h"
#include "host/tasks/cancellation.h"
#include "host/tasks/task_detail.h"
#include "host/tasks/task_scheduler.h"
#include "host/tweens/tween.h"

namespace host {

enum class TimeKind { Game, Unscaled, Real };

struct NextFrameWait {
    CancellationToken token;
};

struct SecondsWait {
    float seconds = 0.0f;
    TimeKind kind = TimeKind::Game;
    CancellationToken token;
};

struct ConditionWait {
    std::function<bool()> condition;
    bool resumeWhen = true;  // resume when the condition returns this
    CancellationToken token;
};

struct TweenWait {
    TweenHandle tween;
    CancellationToken token;
};

struct SceneWait {
    std::shared_ptr<SceneOperation> operation;
    CancellationToken token;
};

inline NextFrameWait NextFrame(CancellationToken token = {}) { return {std::move(token)}; }
inline SecondsWait WaitForSeconds(float seconds, CancellationToken token = {}) {
    return {seconds, TimeKind::Game, std::move(token)};
}
inline SecondsWait WaitForUnscaledSeconds(float seconds, CancellationToken token = {}) {
    return {seconds, TimeKind::Unscaled, std::move(token)};
}
inline SecondsWait WaitForRealSeconds(float seconds, CancellationToken token = {}) {
    return {seconds, TimeKind::Real, std::move(token)};
}
namespace detail {
// g++ 12 destroys a lambda made inside a co_await expression twice (see
// task.h). A temporary condition may therefore own nothing.
template <class F>
constexpr void CheckCondition() {
    static_assert(std::is_invocable_r_v<bool, std::remove_reference_t<F>&>, "the condition must return bool");
    static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>,
                  "a condition whose captures own something (Ref, shared_ptr, string...) must be a named "
                  "variable: `auto ready = [...] { ... }; co_await host::WaitUntil(ready);`");
}
}  // namespace detail

template <class F>
ConditionWait WaitUntil(F&& condition, CancellationToken token = {}) {
    detail::CheckCondition<F>();
    return {std::function<bool()>(std::forward<F>(condition)), true, std::move(token)};
}
template <class F>
ConditionWait WaitWhile(F&& condition, CancellationToken token = {}) {
    detail::CheckCondition<F>();
    return {std::function<bool()>(std::forward<F>(condition)), false, std::move(token)};
}
inline TweenWait WaitFor(TweenHandle tween, CancellationToken token = {}) { return {std::move(tween), std::move(token)}; }
inline SceneWait WaitFor(std::shared_ptr<SceneOperation> operation, CancellationToken token = {}) {
    return {std::move(operation), std::move(token)};
}

namespace detail {

// The awaiters behind the descriptors above; each is the WaitNode of its wait.
template <class Derived>
class PolledAwaiter : public WaitNode {
public:
    using WaitNode::WaitNode;
    bool await_ready() {
        if (token_.IsCancellationRequested()) outcome_ = WaitOutcome::Cancelled;
        return outcome_ != WaitOutcome::Pending || static_cast<Derived&>(*this).ReadyAtOnce();
    }
    template <class Promise>
    void await_suspend(host::compat::coroutine_handle<Promise> handle) {
        SuspendIn(handle.promise());
    }
    void await_resume() { Resumed(); }
    bool ReadyAtOnce() { return false; }
};

class FrameAwaiter final : public PolledAwaiter<FrameAwaiter> {
public:
    FrameAwaiter(TaskScheduler& scheduler, NextFrameWait wait)
        : PolledAwaiter(std::move(wait.token)), scheduler_(scheduler), frame_(scheduler.CurrentFrame()) {
        if (!token_.CanBeCancelled()) {
            clock_ = WaitClock::Frame;
            until_ = static_cast<double>(frame_ + 1);
        }
    }
    bool Poll() override {
        if (scheduler_.CurrentFrame() <= frame_) return false;
        outcome_ = WaitOutcome::Completed;
        return true;
    }

private:
    TaskScheduler& scheduler_;
    std::int64_t frame_;
};

class TimeAwaiter final : public PolledAwaiter<TimeAwaiter> {
public:
    TimeAwaiter(TaskScheduler& scheduler, SecondsWait wait)
        : PolledAwaiter(std::move(wait.token)),
          scheduler_(scheduler),
          kind_(wait.kind),
          seconds_(wait.seconds),
          start_(scheduler.Now(wait.kind)) {
        if (seconds_ != seconds_) throw HostError("WaitForSeconds: the duration is not a number");
        if (!token_.CanBeCancelled()) {
            clock_ = kind_ == TimeKind::Game ? WaitClock::Game
                     : kind_ == TimeKind::Unscaled ? WaitClock::Unscaled
                                                   : WaitClock::Real;
            until_ = start_ + seconds_;
        }
    }
    bool ReadyAtOnce() {
        if (seconds_ > 0.0f) return false;
        outcome_ = WaitOutcome::Completed;
        return true;
    }
    bool Poll() override {
        if (scheduler_.Now(kind_) < start_ + seconds_) return false;
        outcome_ = WaitOutcome::Completed;
        return true;
    }

private:
    TaskScheduler& scheduler_;
    TimeKind kind_;
    float seconds_;
    double start_;
};

class ConditionAwaiter final : public PolledAwaiter<ConditionAwaiter> {
public:
    explicit ConditionAwaiter(ConditionWait wait)
        : PolledAwaiter(std::move(wait.token)), condition_(std::move(wait.condition)), resumeWhen_(wait.resumeWhen) {
        if (!condition_) throw HostError("WaitUntil: the condition is empty");
    }
    bool Poll() override {
        try {
            if (condition_() != resumeWhen_) return false;
            outcome_ = WaitOutcome::Completed;
        } catch (...) {
            error_ = std::current_exception();
            outcome_ = WaitOutcome::Failed;
        }
        return true;
    }

private:
    std::function<bool()> condition_;
    bool resumeWhen_;
};

class TweenAwaiter final : public PolledAwaiter<TweenAwaiter> {
public:
    explicit TweenAwaiter(TweenWait wait) : PolledAwaiter(std::move(wait.token)), tween_(std::move(wait.tween)) {}
    bool ReadyAtOnce() { return Poll(); }
    bool Poll() override {
        if (tween_.IsActive()) return false;
        // A handle that never named a tween counts as over.
        outcome_ = tween_.WasKilled() ? WaitOutcome::Cancelled : WaitOutcome::Completed;
        return true;
    }

private:
    TweenHandle tween_;
};

class SceneAwaiter final : public PolledAwaiter<SceneAwaiter> {
public:
    explicit SceneAwaiter(SceneWait wait) : PolledAwaiter(std::move(wait.token)), operation_(std::move(wait.operation)) {
        if (!operation_) throw HostError("WaitFor: the scene operation is empty");
    }
    bool ReadyAtOnce() { return Poll(); }
    bool Poll() override {
        if (!operation_->IsDone()) return false;
        outcome_ = WaitOutcome::Completed;
        return true;
    }
    // Whether the load or unload succeeded.
    bool await_resume() {
        Resumed();
        return operation_->Succeeded();
    }

private:
    std::shared_ptr<SceneOperation> operation_;
};

}  // namespace detail
}  // namespace host
