#pragma once

// The tweens themselves, owned by the TweenManager (top level) or by their
// sequence (nested). Internal to the tween facility.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "host/math.h"
#include "host/tweens/ease.h"
#include "host/tweens/tween.h"

namespace host {
class Transform;
}

namespace host::detail {

class TweenCore {
public:
    TweenCore(TweenManager& manager, TweenTarget target, float duration, Ease ease);
    virtual ~TweenCore();
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    bool Ended() const { return state_ != TweenState::Running; }
    // Brings the tween to `time` seconds after its placement (its delay
    // included). True once it has ended.
    virtual bool Seek(float time);
    // Jumps to the end values and runs the callbacks.
    virtual void CompleteNow();
    // Ends without callbacks or writes.
    virtual void KillQuietly();
    // Delay and duration: the tween's length in a sequence.
    float Length() const { return delay_ + duration_; }
    bool TargetGone() const { return target_.IsSet() && !target_.IsAlive(); }
    virtual SequenceCore* AsSequence() { return nullptr; }

    TweenManager& manager_;
    std::shared_ptr<TweenLink> link_;
    TweenTarget target_;
    float duration_;
    float delay_ = 0.0f;
    Ease ease_;
    std::optional<EaseCurve> curve_;
    bool snapping_ = false;
    bool speedBased_ = false;
    bool begun_ = false;
    TweenState state_ = TweenState::Running;
    std::function<void()> onComplete_;
    SequenceCore* parent_ = nullptr;
    float elapsed_ = 0.0f;         // top-level tweens: seconds since creation
    std::int64_t bornFrame_ = 0;   // frame of creation: it gets no time in it

protected:
    // True when the tween has ended, or ends now (quietly) because its
    // target is gone.
    bool EndIfTargetGone();
    float EasedProgress(float progress) const;
    void FinishCompleted();
    void MarkEnded(TweenState state);

    // Leaf tweens: read start values, write values.
    virtual void Begin() {}
    virtual void ApplyProgress(float /*eased*/) {}
    virtual void ApplyEnd() {}
    virtual float SpeedDistance() const { return 0.0f; }
};

enum class VectorChannel { WorldPosition, LocalPosition, LocalScale };

class VectorTween final : public TweenCore {
public:
    VectorTween(TweenManager& manager, Transform& transform, VectorChannel channel, Vec3 end, float duration);

private:
    void Begin() override;
    void ApplyProgress(float eased) override;
    void ApplyEnd() override;
    float SpeedDistance() const override;
    void Write(Vec3 value);

    Transform* transform_;
    VectorChannel channel_;
    Vec3 start_{0.0f};
    Vec3 end_;
};

class RotationTween final : public TweenCore {
public:
    RotationTween(TweenManager& manager, Transform& transform, bool world, Quat end, float duration);

private:
    void Begin() override;
    void ApplyProgress(float eased) override;
    void ApplyEnd() override;
    float SpeedDistance() const override;
    void Write(Quat value);

    Transform* transform_;
    bool world_;
    Quat start_ = IdentityRotation();
    Quat end_;
};

class FloatTween final : public TweenCore {
public:
    FloatTween(TweenManager& manager, std::function<float()> getter, std::function<void(float)> setter, float end,
               float duration);

private:
    void Begin() override;
    void ApplyProgress(float eased) override;
    void ApplyEnd() override;
    float SpeedDistance() const override;
    void Write(float value);

    std::function<float()> getter_;
    std::function<void(float)> setter_;
    float start_ = 0.0f;
    float end_;
};

class SequenceCore final : public TweenCore {
public:
    explicit SequenceCore(TweenManager& manager);

    bool Seek(float time) override;
    void CompleteNow() override;
    void KillQuietly() override;
    SequenceCore* AsSequence() override { return this; }

    void Add(float start, std::unique_ptr<TweenCore> tween);
    void AddCallback(float start, std::function<void()> callback);
    void AddInterval(float seconds);
    float End() const { return duration_; }
    float LastStart() const { return lastStart_; }
    bool Contains(const TweenCore& core) const;
    // Kills (or completes) nested tweens of a target; returns how many.
    int KillNested(const TweenTarget& target, bool complete);
    bool HasNested(const TweenTarget& target) const;

private:
    struct Item {
        float start = 0.0f;
        std::unique_ptr<TweenCore> tween;
        std::function<void()> callback;
        bool done = false;
    };
    void InsertItem(Item item);
    // Completes, in timeline order, every item not yet done. False when a
    // callback ended the sequence meanwhile.
    bool CompleteRemainingItems();

    std::vector<Item> items_;
    float lastStart_ = 0.0f;
};

}  // namespace host::detail
