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

TweenCore::TweenCore(TweenManager& manager, TweenTarget target, float duration, Ease ease)
    : manager_(manager), link_(std::make_shared<TweenLink>()), target_(std::move(target)), duration_(duration),
      ease_(ease) {
    link_->core = this;
}

TweenCore::~TweenCore() {
    if (link_->core == this) {
        link_->core = nullptr;
        if (link_->state == TweenState::Running) link_->state = TweenState::Killed;
    }
}

float TweenCore::EasedProgress(float progress) const {
    if (curve_) return curve_->Evaluate(std::clamp(progress, 0.0f, 1.0f) * curve_->EndTime());
    return EvaluateEase(ease_, progress);
}

bool TweenCore::EndIfTargetGone() {
    if (Ended()) return true;
    if (!TargetGone()) return false;
    KillQuietly();
    return true;
}

void TweenCore::MarkEnded(TweenState state) {
    state_ = state;
    link_->state = state;
    link_->core = nullptr;
}

void TweenCore::FinishCompleted() {
    MarkEnded(TweenState::Completed);
    std::function<void()> callback = std::move(onComplete_);
    onComplete_ = nullptr;
    if (callback) manager_.InvokeCallback(callback);
}

bool TweenCore::Seek(float time) {
    if (EndIfTargetGone()) return true;
    const float local = time - delay_;
    if (local < 0.0f) return false;
    if (!begun_) {
        begun_ = true;
        Begin();
        if (speedBased_ && !parent_) {
            const float speed = duration_;
            duration_ = speed > 0.0f ? SpeedDistance() / speed : 0.0f;
        }
    }
    if (local >= duration_) {
        ApplyEnd();
        FinishCompleted();
        return true;
    }
    if (local > 0.0f) ApplyProgress(EasedProgress(local / duration_));
    return false;
}

void TweenCore::CompleteNow() {
    if (EndIfTargetGone()) return;
    if (!begun_) {
        begun_ = true;
        Begin();
    }
    ApplyEnd();
    FinishCompleted();
}

void TweenCore::KillQuietly() {
    if (Ended()) return;
    MarkEnded(TweenState::Killed);
    onComplete_ = nullptr;
}

// --- VectorTween -------------------------------------------------------------------

VectorTween::VectorTween(TweenManager& manager, Transform& transform, VectorChannel channel, Vec3 end, float duration)
    : TweenCore(manager, TweenTarget(transform), duration, TweenManager::kDefaultEase),
      transform_(&transform),
      channel_(channel),
      end_(end) {}

void VectorTween::Begin() {
    switch (channel_) {
        case VectorChannel::WorldPosition: start_ = transform_->Position(); break;
        case VectorChannel::LocalPosition: start_ = transform_->LocalPosition(); break;
        case VectorChannel::LocalScale: start_ = transform_->LocalScale(); break;
    }
}

void VectorTween::Write(Vec3 value) {
    if (snapping_) value = Snap(value);
    switch (channel_) {
        case VectorChannel::WorldPosition: transform_->SetPosition(value); break;
        case VectorChannel::LocalPosition: transform_->SetLocalPosition(value); break;
        case VectorChannel::LocalScale: transform_->SetLocalScale(value); break;
    }
}

void VectorTween::ApplyProgress(float eased) { Write(start_ + (end_ - start_) * eased); }
void VectorTween::ApplyEnd() { Write(end_); }
float VectorTween::SpeedDistance() const { return glm::distance(start_, end_); }

// --- RotationTween -----------------------------------------------------------------

RotationTween::RotationTween(TweenManager& manager, Transform& transform, bool world, Quat end, float duration)
    : TweenCore(manager, TweenTarget(transform), duration, TweenManager::kDefaultEase),
      transform_(&transform),
      world_(world),
      end_(glm::normalize(end)) {}

void RotationTween::Begin() { start_ = world_ ? transform_->Rotation() : transform_->LocalRotation(); }

void RotationTween::Write(Quat value) {
    if (world_) transform_->SetRotation(value);
    else transform_->SetLocalRotation(value);
}

void RotationTween::ApplyProgress(float eased) { Write(glm::slerp(start_, end_, eased)); }
void RotationTween::ApplyEnd() { Write(end_); }

float RotationTween::SpeedDistance() const {
    const float cosine = std::min(1.0f, std::abs(glm::dot(start_, end_)));
    return glm::degrees(2.0f * std::acos(cosine));
}

// --- FloatTween --------------------------------------------------------------------

FloatTween::FloatTween(TweenManager& manager, std::function<float()> getter, std::function<void(float)> setter,
                       float end, float duration)
    : TweenCore(manager, TweenTarget(), duration, TweenManager::kDefaultEase),
      getter_(std::move(getter)),
      setter_(std::move(setter)),
      end_(end) {}

void FloatTween::Begin() { start_ = getter_(); }
void FloatTween::Write(float value) { setter_(snapping_ ? std::round(value) : value); }
void FloatTween::ApplyProgress(float eased) { Write(start_ + (end_ - start_) * eased); }
void FloatTween::ApplyEnd() { Write(end_); }
float FloatTween::SpeedDistance() const { return std::abs(end_ - start_); }

// --- SequenceCore ------------------------------------------------------------------

SequenceCore::SequenceCore(TweenManager& manager) : TweenCore(manager, TweenTarget(), 0.0f, Ease::Linear) {}

void SequenceCore::InsertItem(Item item) {
    // Stable: items that start together keep the order they were added in.
    auto at = std::upper_bound(items_.begin(), items_.end(), item.start,
                               [](float start, const Item& other) { return start < other.start; });
    lastStart_ = item.start;
    items_.insert(at, std::move(item));
}

void SequenceCore::Add(float start, std::unique_ptr<TweenCore> tween) {
    start = std::max(0.0f, start);
    duration_ = std::max(duration_, start + tween->Length());
    tween->parent_ = this;
    Item item;
    item.start = start;
    item.tween = std::move(tween);
    InsertItem(std::move(item));
}

void SequenceCore::AddCallback(float start, std::function<void()> callback) {
    start = std::max(0.0f, start);
    duration_ = std::max(duration_, start);
    Item item;
    item.start = start;
    item.callback = std::move(callback);
    InsertItem(std::move(item));
}

void SequenceCore::AddInterval(float seconds) {
    if (seconds > 0.0f) duration_ += seconds;
}

bool SequenceCore::Seek(float time) {
    if (EndIfTargetGone()) return true;
    const float local = time - delay_;
    if (local < 0.0f) return false;
    begun_ = true;
    const bool atEnd = local >= duration_;
    float at = atEnd ? duration_ : local;
    if (!atEnd && (curve_ || ease_ != Ease::Linear) && duration_ > 0.0f) at = EasedProgress(local / duration_) * duration_;
    // Indices, not iterators: callbacks may kill or complete anything.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].done) continue;
        if (at < items_[i].start) break;
        if (items_[i].tween) {
            items_[i].done = manager_.SafeSeek(*items_[i].tween, at - items_[i].start);
        } else {
            items_[i].done = true;
            manager_.InvokeCallback(items_[i].callback);
        }
        if (Ended()) return true;
    }
    if (!atEnd) return false;
    // Rounding can leave a nested tween a hair short of its end: finish it.
    if (CompleteRemainingItems()) FinishCompleted();
    return true;
}

bool SequenceCore::CompleteRemainingItems() {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].done) continue;
        items_[i].done = true;
        if (items_[i].tween) manager_.SafeComplete(*items_[i].tween);
        else manager_.InvokeCallback(items_[i].callback);
        if (Ended()) return false;
    }
    return true;
}

void SequenceCore::CompleteNow() {
    if (EndIfTargetGone()) return;
    begun_ = true;
    if (CompleteRemainingItems()) FinishCompleted();
}

void SequenceCore::KillQuietly() {
    if (Ended()) return;
    MarkEnded(TweenState::Killed);
    onComplete_ = nullptr;
    for (Item& item : items_) {
        if (item.tween) item.tween->KillQuietly();
        item.callback = nullptr;
        item.done = true;
    }
}

bool SequenceCore::Contains(const TweenCore& core) const {
    for (const Item& item : items_) {
        if (!item.tween) continue;
        if (item.tween.get() == &core) return true;
        if (SequenceCore* nested = item.tween->AsSequence(); nested && nested->Contains(core)) return true;
    }
    return false;
}

int SequenceCore::KillNested(const TweenTarget& target, bool complete) {
    int count = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        TweenCore* tween = items_[i].tween.get();
        if (!tween || tween->Ended()) continue;
        if (tween->target_.SameAs(target)) {
            if (complete) manager_.SafeComplete(*tween);
            else tween->KillQuietly();
            ++count;
        } else if (SequenceCore* nested = tween->AsSequence()) {
            count += nested->KillNested(target, complete);
        }
    }
    return count;
}

bool SequenceCore::HasNested(const TweenTarget& target) const {
    for (const Item& item : items_) {
        const TweenCore* tween = item.tween.get();
        if (!tween || tween->Ended()) continue;
        if (tween->target_.SameAs(target)) return true;
        if (SequenceCore* nested = const_cast<TweenCore*>(tween)->AsSequence(); nested && nested->HasNested(target))
            return true;
    }
    return false;
}

}  // namespace host::detail
