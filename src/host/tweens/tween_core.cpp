/*
 * Holds the working parts of a tween: the record and its shared cold half, the steps of each leaf
 * kind, and the timeline of a sequence. The manager calls Begin once to read the start, then
 * ApplyProgress as time passes and ApplyEnd for the final value. A sequence hands its nested
 * tweens back to the manager's SafeSeek and SafeComplete, so an item that throws ends alone and
 * the timeline goes on. Record and cold half point at each other, and moves and ends must keep
 * both pointers true.
 */
#include "host/tweens/tween_core.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "host/scene/transform.h"
#include "host/tweens/tween_manager.h"

namespace host::detail {

namespace {
Vec3 Snap(Vec3 value) { return {std::round(value.x), std::round(value.y), std::round(value.z)}; }
}  // namespace

// --- TweenCore -------------------------------------------------------------------

TweenCore::TweenCore(TweenKind kind, TweenCold* cold, float duration, Ease ease)
    : duration(duration), kind(kind), ease(EaseFunctionFor(ease)), cold(cold) {
    cold->ease = ease;
    if (ease == TweenManager::kDefaultEase) flags |= kDefaultEase;
    cold->core = this;
}

// The record assigned to must have a null cold pointer (new, or already moved from): its old one
// is overwritten here without being released.
TweenCore& TweenCore::operator=(TweenCore&& other) noexcept {
    elapsed = other.elapsed;
    delay = other.delay;
    duration = other.duration;
    kind = other.kind;
    flags = other.flags;
    ease = other.ease;
    targetBlock = other.targetBlock;
    cold = std::exchange(other.cold, nullptr);
    // With no flags the emptied record reads as not running, so walks over the lists pass it by.
    other.flags = 0;
    if (cold && cold->core == &other) cold->core = this;
    return *this;
}

void TweenCore::SetTarget(TweenTarget target) {
    // Read before target is moved from below. The raw pointer lets the advance check the target
    // without touching the cold record, whose target holds the shared owner.
    targetBlock = target.Block();
    if (target.GivenDead()) flags |= kTargetDead;
    else flags &= ~kTargetDead;
    cold->target = std::move(target);
}

void TweenCore::SetEase(Ease newEase) {
    ease = EaseFunctionFor(newEase);
    cold->ease = newEase;
    if (newEase == TweenManager::kDefaultEase) flags |= kDefaultEase;
    else flags &= ~kDefaultEase;
    cold->curve.reset();
}

void TweenCore::SetCurve(EaseCurve curve) {
    // Must be cleared along with ease: the frame's walk tests this flag first and would never get
    // to the curve.
    flags &= ~kDefaultEase;
    cold->curve = std::move(curve);
    ease = nullptr;
}

TweenCore::~TweenCore() {
    if (cold) ReleaseRecord(*this);
}

// A record's end: its handles learn that it is gone (killed, if it never
// ended), and what it kept beside it is let go.
void TweenCore::ReleaseRecord(TweenCore& core) {
    TweenCold* cold = std::exchange(core.cold, nullptr);
    if (!cold) return;
    // An ended tween has already cleared this pointer, so its Completed or Killed state is left as
    // it is.
    if (cold->core == &core) {
        cold->core = nullptr;
        if (cold->state == TweenState::Running) cold->state = TweenState::Killed;
    }
    // Last: this may free the record (when no handle holds it), and what
    // its functions own may reach back into the manager.
    std::shared_ptr<TweenLink> keep = std::move(cold->self);
    cold->onComplete = nullptr;
    cold->getter = nullptr;
}

// --- leaves ----------------------------------------------------------------------

FloatTween::FloatTween(TweenCold* cold, std::function<void(float)> setter, float end, float duration)
    : TweenCore(TweenKind::Float, cold, duration, TweenManager::kDefaultEase), end(end), setter(std::move(setter)) {}

VectorTween::VectorTween(TweenCold* cold, Transform& transform, VectorChannel channel, Vec3 end, float duration)
    : TweenCore(TweenKind::Vector, cold, duration, TweenManager::kDefaultEase),
      transform(&transform),
      channel(channel),
      end(end) {
    SetTarget(TweenTarget(transform));
}

// The end is normalised because slerp and the angle in SpeedDistance both expect unit quaternions.
RotationTween::RotationTween(TweenCold* cold, Transform& transform, bool world, Quat end, float duration)
    : TweenCore(TweenKind::Rotation, cold, duration, TweenManager::kDefaultEase),
      transform(&transform),
      world(world),
      end(glm::normalize(end)) {
    SetTarget(TweenTarget(transform));
}

void Begin(FloatTween& t) { t.start = t.cold->getter(); }

void Begin(VectorTween& t) {
    switch (t.channel) {
        case VectorChannel::WorldPosition: t.start = t.transform->Position(); break;
        case VectorChannel::LocalPosition: t.start = t.transform->LocalPosition(); break;
        case VectorChannel::LocalScale: t.start = t.transform->LocalScale(); break;
    }
}

void Begin(RotationTween& t) { t.start = t.world ? t.transform->Rotation() : t.transform->LocalRotation(); }

namespace {
void Write(VectorTween& t, Vec3 value) {
    if (t.flags & TweenCore::kSnapping) value = Snap(value);
    switch (t.channel) {
        case VectorChannel::WorldPosition: t.transform->SetPosition(value); break;
        case VectorChannel::LocalPosition: t.transform->SetLocalPosition(value); break;
        case VectorChannel::LocalScale: t.transform->SetLocalScale(value); break;
    }
}

void Write(RotationTween& t, Quat value) {
    if (t.world) t.transform->SetRotation(value);
    else t.transform->SetLocalRotation(value);
}
}  // namespace

void ApplyProgress(VectorTween& t, float eased) { Write(t, t.start + (t.end - t.start) * eased); }
// Writes the end itself, not start plus the full difference, so rounding cannot leave the target
// slightly off.
void ApplyEnd(VectorTween& t) { Write(t, t.end); }
void ApplyProgress(RotationTween& t, float eased) { Write(t, glm::slerp(t.start, t.end, eased)); }
void ApplyEnd(RotationTween& t) { Write(t, t.end); }

float SpeedDistance(const FloatTween& t) { return std::abs(t.end - t.start); }
float SpeedDistance(const VectorTween& t) { return glm::distance(t.start, t.end); }
// A quaternion and its negative are the same rotation, hence the absolute value; the cap at 1
// keeps a rounding excess from making acos return NaN. For a quarter turn the dot product is about
// 0.7071, its acos 0.7854, and twice that is 90 degrees.
float SpeedDistance(const RotationTween& t) {
    const float cosine = std::min(1.0f, std::abs(glm::dot(t.start, t.end)));
    return glm::degrees(2.0f * std::acos(cosine));
}

// TweenCore has no virtual destructor, so the record must be deleted as the kind it really is.
void NestedDelete::operator()(TweenCore* core) const {
    switch (core->kind) {
        case TweenKind::Float: delete static_cast<FloatTween*>(core); break;
        case TweenKind::Vector: delete static_cast<VectorTween*>(core); break;
        case TweenKind::Rotation: delete static_cast<RotationTween*>(core); break;
        case TweenKind::Sequence: delete static_cast<SequenceCore*>(core); break;
    }
}

// --- SequenceCore ------------------------------------------------------------------

SequenceCore::SequenceCore(TweenCold* cold) : TweenCore(TweenKind::Sequence, cold, 0.0f, Ease::Linear) {}

void SequenceCore::InsertItem(Item item) {
    // Stable: items that start together keep the order they were added in.
    auto at = std::upper_bound(items_.begin(), items_.end(), item.start,
                               [](float start, const Item& other) { return start < other.start; });
    // The start of the item added last, which need not be the latest on the timeline; read before
    // item is moved away.
    lastStart_ = item.start;
    items_.insert(at, std::move(item));
}

// The length is read once, here, and only ever extends the timeline: in a sequence 2 seconds long,
// a tween placed at 1.8 with delay 0.5 and duration 1 makes it 3.3.
void SequenceCore::Add(float start, NestedTween tween) {
    start = std::max(0.0f, start);
    duration = std::max(duration, start + tween->Length());
    // Without this flag the tween's end is not counted for the manager's sweep, and its duration
    // is not read as a speed.
    tween->flags &= ~kTopLevel;
    tween->cold->nested = true;
    Item item;
    item.start = start;
    item.tween = std::move(tween);
    InsertItem(std::move(item));
}

void SequenceCore::AddCallback(float start, std::function<void()> callback) {
    start = std::max(0.0f, start);
    duration = std::max(duration, start);
    Item item;
    item.start = start;
    item.callback = std::move(callback);
    InsertItem(std::move(item));
}

void SequenceCore::AddInterval(float seconds) {
    if (seconds > 0.0f) duration += seconds;
}

bool SequenceCore::Seek(TweenManager& manager, float time) {
    if (manager.EndIfTargetGone(*this)) return true;
    const float local = time - delay;
    if (local < 0.0f) return false;
    flags |= kBegun;
    const bool atEnd = local >= duration;
    // The ease bends the whole timeline: 1 second into 4, an eased progress of 0.4 plays the items
    // as at 1.6 seconds. At the end it is bypassed.
    float at = atEnd ? duration : local;
    if (!atEnd && ease != EaseFunctionFor(Ease::Linear) && duration > 0.0f)
        at = EasedProgress(local / duration) * duration;
    // Indices, not iterators: callbacks may kill or complete anything.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].done) continue;
        if (at < items_[i].start) break;
        if (items_[i].tween) {
            items_[i].done = manager.SafeSeek(*items_[i].tween, at - items_[i].start);
        } else {
            // Marked before the call, so that a callback which completes this very sequence is not
            // run a second time.
            items_[i].done = true;
            manager.InvokeCallback(items_[i].callback);
        }
        if (!Running()) return true;
    }
    // Past the end, the remaining items are completed; if one of their callbacks ends the
    // sequence, it must not be finished again.
    if (!atEnd) return false;
    // Rounding can leave a nested tween a hair short of its end: finish it.
    if (CompleteRemainingItems(manager)) manager.FinishCompleted(*this);
    return true;
}

bool SequenceCore::CompleteRemainingItems(TweenManager& manager) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].done) continue;
        items_[i].done = true;
        if (items_[i].tween) manager.SafeComplete(*items_[i].tween);
        else manager.InvokeCallback(items_[i].callback);
        if (!Running()) return false;
    }
    return true;
}

void SequenceCore::CompleteNow(TweenManager& manager) {
    if (manager.EndIfTargetGone(*this)) return;
    flags |= kBegun;
    if (CompleteRemainingItems(manager)) manager.FinishCompleted(*this);
}

void SequenceCore::KillQuietly(TweenManager& manager) {
    for (Item& item : items_) {
        if (item.tween) manager.KillQuietly(*item.tween);
        item.callback = nullptr;
        item.done = true;
    }
}

int SequenceCore::KillNested(TweenManager& manager, const TweenTarget& target, bool complete) {
    int count = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        TweenCore* tween = items_[i].tween.get();
        if (!tween || !tween->Running()) continue;
        // A matching nested sequence counts as one and is not searched further. The item keeps its
        // place, and the next Seek finds it ended.
        if (tween->cold->target.SameAs(target)) {
            if (complete) manager.SafeComplete(*tween);
            else manager.KillQuietly(*tween);
            ++count;
        } else if (tween->kind == TweenKind::Sequence) {
            count += static_cast<SequenceCore*>(tween)->KillNested(manager, target, complete);
        }
    }
    return count;
}

bool SequenceCore::HasNested(const TweenTarget& target) const {
    for (const Item& item : items_) {
        const TweenCore* tween = item.tween.get();
        if (!tween || !tween->Running()) continue;
        if (tween->cold->target.SameAs(target)) return true;
        if (tween->kind == TweenKind::Sequence && static_cast<const SequenceCore*>(tween)->HasNested(target))
            return true;
    }
    return false;
}

}  // namespace host::detail
