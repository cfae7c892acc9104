#pragma once

// Handles to tweens and sequences (made by the TweenManager). Handles are
// weak: they stay safe to keep, query and kill after the tween has ended or
// the host is gone; every setter and control on an ended tween does nothing.

#include <concepts>
#include <functional>
#include <memory>

#include "host/core/ref.h"
#include "host/tweens/ease.h"

namespace host {

class TweenManager;
class TweenHandle;
class Sequence;

namespace detail {
struct TweenCore;
class SequenceCore;
}  // namespace detail

enum class TweenState { Running, Completed, Killed };

namespace detail {
// Shared by a tween and its handles; outlives the tween.
struct TweenLink {
    TweenCore* core = nullptr;  // null once the tween has ended
    TweenState state = TweenState::Running;
};
}  // namespace detail

// The object a tween belongs to: any host object or transform. A tween whose
// target has been destroyed dies quietly (no callbacks, no writes), and
// TweenManager::KillAll finds tweens by target. A transform and its scene
// object are the same target.
class TweenTarget {
public:
    TweenTarget() = default;
    template <class T>
        requires requires(const T& t) {
            { t.Liveness() } -> std::convertible_to<std::shared_ptr<detail::LivenessBlock>>;
        }
    TweenTarget(const T& object) : block_(object.Liveness()) {}
    template <class T>
    TweenTarget(const Ref<T>& ref) {
        if (T* object = ref.Get()) block_ = object->Liveness();
        else dead_ = !ref.IsNull();
    }

    bool IsSet() const { return block_ || dead_; }
    bool IsAlive() const { return block_ && block_->object; }
    bool SameAs(const TweenTarget& other) const { return block_ && block_ == other.block_; }
    // For the tweens' own checks: the liveness block (nullptr when none),
    // and whether the target was already destroyed when it was given.
    const detail::LivenessBlock* Block() const { return block_.get(); }
    bool GivenDead() const { return dead_; }

private:
    std::shared_ptr<detail::LivenessBlock> block_;
    bool dead_ = false;
};

// What tweens and sequences share.
class TweenHandleBase {
public:
    // True once made by the manager (an empty handle names nothing).
    bool IsValid() const { return link_ != nullptr; }
    // Not yet completed or killed.
    bool IsActive() const { return link_ && link_->state == TweenState::Running; }
    bool IsComplete() const { return link_ && link_->state == TweenState::Completed; }
    bool WasKilled() const { return link_ && link_->state == TweenState::Killed; }
    // Seconds (for a speed-based tween: its speed until it starts). 0 once ended.
    float Duration() const;
    float Delay() const;

    // Ends the tween. With `complete` it first jumps to its end values and runs
    // its callbacks (as Complete does); without, it runs none.
    void Kill(bool complete = false);
    void Complete();

    bool operator==(const TweenHandleBase& other) const { return link_ == other.link_; }

protected:
    TweenHandleBase() = default;
    explicit TweenHandleBase(std::shared_ptr<detail::TweenLink> link) : link_(std::move(link)) {}
    detail::TweenCore* Core() const { return IsActive() ? link_->core : nullptr; }

    void DoSetDelay(float seconds);
    void DoSetEase(Ease ease);
    void DoSetEase(EaseCurve curve);
    void DoSetSnapping(bool snapping);
    void DoSetSpeedBased(bool speedBased);
    void DoSetTarget(TweenTarget target);
    void DoOnComplete(std::function<void()> callback);

    std::shared_ptr<detail::TweenLink> link_;

    friend class Sequence;
};

template <class Self>
class TweenControls : public TweenHandleBase {
public:
    // Wait before starting, in seconds; counts from creation (or from the
    // tween's place in its sequence). Set it before the tween starts.
    Self& SetDelay(float seconds) { return DoSetDelay(seconds), self(); }
    // Tweens default to TweenManager::kDefaultEase, sequences to Linear.
    Self& SetEase(Ease ease) { return DoSetEase(ease), self(); }
    Self& SetEase(EaseCurve curve) { return DoSetEase(std::move(curve)), self(); }
    // Rounds tweened positions, scales and floats to whole numbers.
    Self& SetSnapping(bool snapping = true) { return DoSetSnapping(snapping), self(); }
    // Reads the duration as units (degrees for rotations) per second, from
    // the distance found when the tween starts. Ignored inside sequences.
    Self& SetSpeedBased(bool speedBased = true) { return DoSetSpeedBased(speedBased), self(); }
    Self& SetTarget(TweenTarget target) { return DoSetTarget(std::move(target)), self(); }
    // Runs once, when the tween completes (never when it is killed).
    Self& OnComplete(std::function<void()> callback) { return DoOnComplete(std::move(callback)), self(); }

protected:
    using TweenHandleBase::TweenHandleBase;

private:
    Self& self() { return static_cast<Self&>(*this); }
};

class TweenHandle final : public TweenControls<TweenHandle> {
public:
    TweenHandle() = default;

private:
    friend class TweenManager;
    friend class Sequence;
    explicit TweenHandle(std::shared_ptr<detail::TweenLink> link) : TweenControls(std::move(link)) {}
};

// A timeline of tweens and callbacks. Build it before it starts (in the
// frame it is made); it plays by default like a tween. A tween added to a
// sequence is played by it and must not have started yet.
//
// Callbacks added to a sequence run exactly once: when the timeline reaches
// them (after the tweens placed before them have been advanced to that
// time), or when the sequence is completed early (everything left runs in
// timeline order). Killing without completion runs none of them.
class Sequence final : public TweenControls<Sequence> {
public:
    Sequence() = default;

    // Places the tween at the end of the timeline.
    Sequence& Append(const TweenHandle& tween);
    Sequence& Append(const Sequence& sequence);
    // Places the tween where the last appended or inserted item starts.
    Sequence& Join(const TweenHandle& tween);
    Sequence& Join(const Sequence& sequence);
    // Places the tween at `time` seconds.
    Sequence& Insert(float time, const TweenHandle& tween);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float time, std::function<void()> callback);
    Sequence& AppendInterval(float seconds);

    operator TweenHandle() const& { return TweenHandle(link_); }
    operator TweenHandle() && { return TweenHandle(std::move(link_)); }

private:
    friend class TweenManager;
    explicit Sequence(std::shared_ptr<detail::TweenLink> link) : TweenControls(std::move(link)) {}
    enum class Placement { End, WithLast, At };
    void Place(Placement placement, float time, const TweenHandleBase& tween);
    detail::SequenceCore& EditableCore(const char* operation) const;
};

}  // namespace host
