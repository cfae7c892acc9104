#pragma once

// The tweens themselves. Internal to the tween facility.
//
// A tween is a plain record of its kind (float, vector, rotation), kept by
// value in the manager's list of that kind, or a sequence (kept on the heap,
// it holds other tweens). What a frame's advance reads is in the record;
// what it seldom needs (the getter, the completion callback, a custom
// curve, the target's handle) is in a second record shared with its handles
// (TweenCold), which stays where it is while the first one moves.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "host/core/object.h"
#include "host/math.h"
#include "host/tweens/ease.h"
#include "host/tweens/tween.h"

namespace host {
class Transform;
class TweenManager;
}  // namespace host

namespace host::detail {

enum class TweenKind : std::uint8_t { Float, Vector, Rotation, Sequence };

struct TweenCore;
class SequenceCore;

// What a tween keeps beside its record; its handles see the TweenLink part.
struct TweenCold final : TweenLink {
    TweenManager* manager = nullptr;
    TweenTarget target;
    std::optional<EaseCurve> curve;  // eases the tween when set
    Ease ease = Ease::OutQuad;
    std::function<void()> onComplete;
    std::function<float()> getter;  // float tweens: the start value
    std::int64_t bornFrame = 0;     // it gets no time in the frame it is made in
    bool speedBased = false;
    bool nested = false;  // played by a sequence
    // Keeps this alive while the tween is (handles may all be gone).
    std::shared_ptr<TweenLink> self;
};

// The part of every tween's record that the advance reads.
struct TweenCore {
    enum Flag : std::uint8_t {
        kRunning = 1,
        kBegun = 2,
        kFresh = 4,        // not yet advanced: its birth frame is still to be checked
        kSnapping = 8,
        kTargetDead = 16,  // given a target that was already destroyed
        kTopLevel = 32,    // in the manager's lists (not in a sequence)
        kDefaultEase = 64, // eased by TweenManager::kDefaultEase (the walk inlines it)
    };

    TweenCore(TweenKind kind, TweenCold* cold, float duration, Ease ease);
    TweenCore(TweenCore&& other) noexcept { *this = std::move(other); }
    // Moves keep the tween's handles pointing at its record.
    TweenCore& operator=(TweenCore&& other) noexcept;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;
    ~TweenCore();

    bool Running() const { return flags & kRunning; }
    bool Begun() const { return flags & kBegun; }
    // Delay and duration: the tween's length in a sequence.
    float Length() const { return delay + duration; }
    bool TargetGone() const { return (flags & kTargetDead) || (targetBlock && !targetBlock->object); }
    void SetTarget(TweenTarget target);
    void SetEase(Ease ease);
    void SetCurve(EaseCurve curve);
    float EasedProgress(float progress) const {
        return ease ? ease(progress) : cold->curve->Evaluate(std::clamp(progress, 0.0f, 1.0f) * cold->curve->EndTime());
    }

    float elapsed = 0.0f;  // top-level tweens: seconds since creation
    float delay = 0.0f;
    float duration = 0.0f;
    TweenKind kind = TweenKind::Float;
    std::uint8_t flags = kRunning | kFresh;
    EaseFunction ease = nullptr;  // nullptr: the cold record's curve
    const LivenessBlock* targetBlock = nullptr;  // the target's, kept alive by cold->target
    TweenCold* cold = nullptr;

private:
    static void ReleaseRecord(TweenCore& core);
};

enum class VectorChannel : std::uint8_t { WorldPosition, LocalPosition, LocalScale };

struct FloatTween : TweenCore {
    FloatTween(TweenCold* cold, std::function<void(float)> setter, float end, float duration);
    float start = 0.0f;
    float end;
    std::function<void(float)> setter;
};

struct VectorTween : TweenCore {
    VectorTween(TweenCold* cold, Transform& transform, VectorChannel channel, Vec3 end, float duration);
    Transform* transform;
    VectorChannel channel;
    Vec3 start{0.0f};
    Vec3 end;
};

struct RotationTween : TweenCore {
    RotationTween(TweenCold* cold, Transform& transform, bool world, Quat end, float duration);
    Transform* transform;
    bool world;
    Quat start = IdentityRotation();
    Quat end;
};

// A tween moved into a sequence, on the heap.
struct NestedDelete {
    void operator()(TweenCore* core) const;
};
using NestedTween = std::unique_ptr<TweenCore, NestedDelete>;

class SequenceCore final : public TweenCore {
public:
    explicit SequenceCore(TweenCold* cold);

    bool Seek(TweenManager& manager, float time);
    void CompleteNow(TweenManager& manager);
    void KillQuietly(TweenManager& manager);

    void Add(float start, NestedTween tween);
    void AddCallback(float start, std::function<void()> callback);
    void AddInterval(float seconds);
    float End() const { return duration; }
    float LastStart() const { return lastStart_; }
    // Kills (or completes) nested tweens of a target; returns how many.
    int KillNested(TweenManager& manager, const TweenTarget& target, bool complete);
    bool HasNested(const TweenTarget& target) const;

private:
    struct Item {
        float start = 0.0f;
        NestedTween tween;
        std::function<void()> callback;
        bool done = false;
    };
    void InsertItem(Item item);
    // Completes, in timeline order, every item not yet done. False when a
    // callback ended the sequence meanwhile.
    bool CompleteRemainingItems(TweenManager& manager);

    std::vector<Item> items_;
    float lastStart_ = 0.0f;
};

// --- the steps of a leaf tween ------------------------------------------------------

// Reads the start values.
void Begin(FloatTween& t);
void Begin(VectorTween& t);
void Begin(RotationTween& t);
// Writes the value at eased progress, or the end value.
inline void Write(FloatTween& t, float value) { t.setter((t.flags & TweenCore::kSnapping) ? std::round(value) : value); }
inline void ApplyProgress(FloatTween& t, float eased) { Write(t, t.start + (t.end - t.start) * eased); }
inline void ApplyEnd(FloatTween& t) { Write(t, t.end); }
void ApplyProgress(VectorTween& t, float eased);
void ApplyEnd(VectorTween& t);
void ApplyProgress(RotationTween& t, float eased);
void ApplyEnd(RotationTween& t);
// The distance a speed-based tween covers (units, or degrees).
float SpeedDistance(const FloatTween& t);
float SpeedDistance(const VectorTween& t);
float SpeedDistance(const RotationTween& t);

}  // namespace host::detail
