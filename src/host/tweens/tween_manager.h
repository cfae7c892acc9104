#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "host/core/ref.h"
#include "host/math.h"
#include "host/tweens/ease.h"
#include "host/tweens/tween.h"

namespace host {

class Log;
class Time;
class Transform;

namespace detail {
class TweenCore;
}

// Makes and advances tweens: world and local position, world and local
// rotation, local scale and a float through a getter and a setter. Tweens
// and sequences play as soon as they are made, in game time (they stall at
// time scale 0), advanced in the tween phase of the frame. A tween gets no
// time in the frame it is made in; it starts (reads its start values) when
// its delay has passed, and a zero-duration tween completes at its first
// advance.
//
//   tweens.TweenPosition(cube, {2, 0, 0}, 0.25f)
//         .SetEase(host::Ease::InOutSine)
//         .OnComplete([] { ... });
//
// Default ease: Ease::OutQuad (kDefaultEase), for every tween that sets none.
// Sequences default to Linear time.
//
// A tween whose target (its transform, or the object given to SetTarget)
// has been destroyed is dropped quietly at its next advance: it writes
// nothing and calls no callback. A float tween without a target is never
// dropped so; give it the object whose value it drives with SetTarget.
// Callbacks that throw are logged as errors; a tween whose getter or setter
// throws is killed and logged.
class TweenManager {
public:
    static constexpr Ease kDefaultEase = Ease::OutQuad;

    // Failures go to `log`; a tween's first frame is read from `time`.
    TweenManager(Log& log, const Time& time);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // A negative duration counts as 0; a target that was never set, or a
    // duration that is not a number, throws HostError. A destroyed target
    // gives a handle whose tween has already been killed.
    TweenHandle TweenPosition(Ref<Transform> target, Vec3 end, float duration);
    TweenHandle TweenLocalPosition(Ref<Transform> target, Vec3 end, float duration);
    TweenHandle TweenRotation(Ref<Transform> target, Quat end, float duration);
    TweenHandle TweenLocalRotation(Ref<Transform> target, Quat end, float duration);
    TweenHandle TweenLocalScale(Ref<Transform> target, Vec3 end, float duration);
    TweenHandle TweenFloat(std::function<float()> getter, std::function<void(float)> setter, float end,
                           float duration);
    Sequence CreateSequence();

    // Kills (optionally completing first) every running tween and sequence of
    // the target, nested ones included. Returns how many.
    int KillAll(const TweenTarget& target, bool complete = false);
    bool IsTweening(const TweenTarget& target) const;
    // Running top-level tweens and sequences.
    std::size_t ActiveCount() const;

    // --- host frame loop ------------------------------------------------------
    void Advance(float deltaTime);
    // Kills everything quietly; later tweens never advance.
    void Shutdown();

    // --- for tweens and sequences ----------------------------------------------
    void InvokeCallback(std::function<void()>& callback);
    // Steps that write values: a tween whose getter or setter throws is
    // killed, and the failure logged.
    bool SafeSeek(detail::TweenCore& core, float time);
    void SafeComplete(detail::TweenCore& core);
    std::unique_ptr<detail::TweenCore> TakeForSequence(detail::TweenCore& core);

private:
    void LogFailure(const char* what, const char* error);
    // Runs a step, logging what it throws; false when it threw.
    template <class Step>
    bool Guarded(const char* what, Step&& step);
    TweenHandle Add(std::unique_ptr<detail::TweenCore> core);
    TweenHandle AddDead();
    // The transform to tween, or nullptr when it has been destroyed.
    static Transform* CheckTarget(const Ref<Transform>& target, const char* operation);
    static float CheckDuration(float duration, const char* operation);
    void RemoveEnded();

    Log& log_;
    const Time& time_;
    std::vector<std::unique_ptr<detail::TweenCore>> tweens_;
    std::vector<std::unique_ptr<detail::TweenCore>> dying_;
    bool advancing_ = false;
    bool shutDown_ = false;
};

}  // namespace host
