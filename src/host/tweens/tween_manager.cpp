#include "host/tweens/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include <fmt/format.h>

#include "host/core/errors.h"
#include "host/log/log.h"
#include "host/time/time.h"
#include "host/tweens/tween_core.h"

namespace host {

using detail::SequenceCore;
using detail::TweenCore;
using detail::VectorChannel;

TweenManager::TweenManager(Log& log, const Time& time) : log_(log), time_(time) {}

TweenManager::~TweenManager() { Shutdown(); }

// --- making tweens ------------------------------------------------------------------

Transform* TweenManager::CheckTarget(const Ref<Transform>& target, const char* operation) {
    if (target.IsNull()) throw HostError(fmt::format("TweenManager::{}: the target is not set", operation));
    return target.Get();
}

float TweenManager::CheckDuration(float duration, const char* operation) {
    if (std::isnan(duration)) throw HostError(fmt::format("TweenManager::{}: the duration is not a number", operation));
    return duration > 0.0f ? duration : 0.0f;
}

TweenHandle TweenManager::Add(std::unique_ptr<TweenCore> core) {
    core->bornFrame_ = time_.FrameCount();
    TweenHandle handle(core->link_);
    tweens_.push_back(std::move(core));
    return handle;
}

TweenHandle TweenManager::AddDead() {
    // A tween on a target that is already gone: born killed.
    TweenHandle handle = Add(std::make_unique<TweenCore>(*this, TweenTarget(), 0.0f, kDefaultEase));
    handle.Kill();
    return handle;
}

TweenHandle TweenManager::TweenPosition(Ref<Transform> target, Vec3 end, float duration) {
    duration = CheckDuration(duration, "TweenPosition");
    Transform* transform = CheckTarget(target, "TweenPosition");
    if (!transform) return AddDead();
    return Add(std::make_unique<detail::VectorTween>(*this, *transform, VectorChannel::WorldPosition, end, duration));
}

TweenHandle TweenManager::TweenLocalPosition(Ref<Transform> target, Vec3 end, float duration) {
    duration = CheckDuration(duration, "TweenLocalPosition");
    Transform* transform = CheckTarget(target, "TweenLocalPosition");
    if (!transform) return AddDead();
    return Add(std::make_unique<detail::VectorTween>(*this, *transform, VectorChannel::LocalPosition, end, duration));
}

TweenHandle TweenManager::TweenRotation(Ref<Transform> target, Quat end, float duration) {
    duration = CheckDuration(duration, "TweenRotation");
    Transform* transform = CheckTarget(target, "TweenRotation");
    if (!transform) return AddDead();
    return Add(std::make_unique<detail::RotationTween>(*this, *transform, true, end, duration));
}

TweenHandle TweenManager::TweenLocalRotation(Ref<Transform> target, Quat end, float duration) {
    duration = CheckDuration(duration, "TweenLocalRotation");
    Transform* transform = CheckTarget(target, "TweenLocalRotation");
    if (!transform) return AddDead();
    return Add(std::make_unique<detail::RotationTween>(*this, *transform, false, end, duration));
}

TweenHandle TweenManager::TweenLocalScale(Ref<Transform> target, Vec3 end, float duration) {
    duration = CheckDuration(duration, "TweenLocalScale");
    Transform* transform = CheckTarget(target, "TweenLocalScale");
    if (!transform) return AddDead();
    return Add(std::make_unique<detail::VectorTween>(*this, *transform, VectorChannel::LocalScale, end, duration));
}

TweenHandle TweenManager::TweenFloat(std::function<float()> getter, std::function<void(float)> setter, float end,
                                     float duration) {
    duration = CheckDuration(duration, "TweenFloat");
    if (!getter || !setter) throw HostError("TweenManager::TweenFloat: the getter and the setter must be set");
    return Add(std::make_unique<detail::FloatTween>(*this, std::move(getter), std::move(setter), end, duration));
}

Sequence TweenManager::CreateSequence() {
    auto core = std::make_unique<SequenceCore>(*this);
    Sequence sequence(core->link_);
    Add(std::move(core));
    return sequence;
}

std::unique_ptr<TweenCore> TweenManager::TakeForSequence(TweenCore& core) {
    for (auto it = tweens_.rbegin(); it != tweens_.rend(); ++it) {
        if (it->get() != &core) continue;
        // Leave a gap rather than shift: an advance may be walking the list.
        return std::move(*it);
    }
    throw HostError("Sequence: the tween does not belong to this host");
}

// --- control -------------------------------------------------------------------------

int TweenManager::KillAll(const TweenTarget& target, bool complete) {
    int count = 0;
    const std::size_t size = tweens_.size();
    for (std::size_t i = 0; i < size && i < tweens_.size(); ++i) {
        TweenCore* core = tweens_[i].get();
        if (!core || core->Ended()) continue;
        if (core->target_.SameAs(target)) {
            if (complete) SafeComplete(*core);
            else core->KillQuietly();
            ++count;
        } else if (SequenceCore* sequence = core->AsSequence()) {
            count += sequence->KillNested(target, complete);
        }
    }
    return count;
}

bool TweenManager::IsTweening(const TweenTarget& target) const {
    for (const auto& core : tweens_) {
        if (!core || core->Ended()) continue;
        if (core->target_.SameAs(target)) return true;
        if (SequenceCore* sequence = core->AsSequence(); sequence && sequence->HasNested(target)) return true;
    }
    return false;
}

std::size_t TweenManager::ActiveCount() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& core) { return core && !core->Ended(); }));
}

// --- failures ---------------------------------------------------------------------------

void TweenManager::LogFailure(const char* what, const char* error) {
    log_.Error(fmt::format("TweenManager: {} threw: {}", what, error));
}

template <class Step>
bool TweenManager::Guarded(const char* what, Step&& step) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        LogFailure(what, e.what());
    } catch (...) {
        LogFailure(what, "unknown exception");
    }
    return false;
}

void TweenManager::InvokeCallback(std::function<void()>& callback) {
    if (callback) Guarded("a tween callback", callback);
}

bool TweenManager::SafeSeek(TweenCore& core, float time) {
    bool ended = true;
    if (Guarded("a tween", [&] { ended = core.Seek(time); })) return ended;
    core.KillQuietly();
    return true;
}

void TweenManager::SafeComplete(TweenCore& core) {
    if (!Guarded("a tween", [&] { core.CompleteNow(); })) core.KillQuietly();
}

// --- frame loop ---------------------------------------------------------------------------

void TweenManager::Advance(float deltaTime) {
    if (shutDown_ || advancing_) return;
    advancing_ = true;
    const std::int64_t frame = time_.FrameCount();
    // Tweens made during this advance wait for the next one.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenCore* core = tweens_[i].get();
        if (!core || core->Ended()) continue;
        if (core->bornFrame_ != frame) core->elapsed_ += deltaTime;
        SafeSeek(*core, core->elapsed_);
    }
    RemoveEnded();
    advancing_ = false;
}

void TweenManager::RemoveEnded() {
    std::size_t kept = 0;
    for (auto& core : tweens_) {
        if (core && !core->Ended()) {
            if (&tweens_[kept] != &core) tweens_[kept] = std::move(core);
            ++kept;
        } else if (core) {
            dying_.push_back(std::move(core));
        }
    }
    tweens_.resize(kept);
    // Freed last: a tween's callbacks may own things whose destruction
    // reaches back into the manager.
    for (auto& core : dying_) core.reset();
    dying_.clear();
}

void TweenManager::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    for (auto& core : tweens_)
        if (core) core->KillQuietly();
    // Destruction may make new tweens (which never run); free until quiet.
    while (!tweens_.empty()) {
        auto dying = std::move(tweens_);
        tweens_.clear();
        dying.clear();
    }
}

}  // namespace host
