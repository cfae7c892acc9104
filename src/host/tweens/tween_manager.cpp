/*
 * Owns the top-level tweens and plays them frame by frame. Each leaf kind has its own list,
 * sequences have another, and runs record the order of making across them; Advance follows the
 * runs, gives each tween its time, then sweeps out the ended ones. While a Busy scope is open, new
 * tweens wait in incoming_, so the lists being walked do not reallocate, and the outermost scope
 * merges them on closing. Ended tweens stay in place, counted by ended_, until the sweep. A getter
 * or setter that throws is logged and its tween killed.
 */
#include "host/tweens/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include <cstdint>  // tweeny's header expects it
#include <fmt/format.h>
#include <tweeny/easing.h>

#include "host/core/errors.h"
#include "host/log/log.h"
#include "host/time/time.h"

namespace host {

using detail::FloatTween;
using detail::NestedTween;
using detail::RotationTween;
using detail::SequenceCore;
using detail::TweenCold;
using detail::TweenCore;
using detail::VectorChannel;
using detail::VectorTween;

namespace {

// A frame's time for a running tween or sequence; none in the frame it was
// made in.
inline void AddFrameTime(TweenCore& core, float deltaTime, std::int64_t frame) {
    // The birth frame lies in the cold record, so the flag limits that look-up to the first
    // advance. A tween made in frame 10 gets nothing from an advance in frame 10 and the full
    // delta in frame 11.
    if (core.flags & TweenCore::kFresh) {
        core.flags &= ~TweenCore::kFresh;
        if (core.cold->bornFrame != frame) core.elapsed += deltaTime;
    } else {
        core.elapsed += deltaTime;
    }
}
// The default ease is inlined into the frame's walk (any other is called).

// For progress in [0, 1]: EvaluateEase(OutQuad) there, whose pinned ends
// tweeny's formula meets exactly (0 at 0, 1 at 1).
[[gnu::always_inline]] inline float EasedInRange(const TweenCore& t, float progress) {
    // Ties the formula below to the constant: changing the default ease stops the build until the
    // inlined call is changed too. Halfway, the formula gives 0.75.
    static_assert(TweenManager::kDefaultEase == Ease::OutQuad);
    if (t.flags & TweenCore::kDefaultEase) return tweeny::easing::quadraticOut.run(progress, 0.0f, 1.0f);
    return t.EasedProgress(progress);
}

template <class Record>
std::vector<Record>& ListOf(std::vector<FloatTween>& floats, std::vector<VectorTween>& vectors,
                            std::vector<RotationTween>& rotations) {
    if constexpr (std::is_same_v<Record, FloatTween>) return floats;
    else if constexpr (std::is_same_v<Record, VectorTween>) return vectors;
    else return rotations;
}

// Must agree with ListOf: a run's kind tells the walks which list its records are in.
template <class Record>
constexpr detail::TweenKind KindOf() {
    if constexpr (std::is_same_v<Record, FloatTween>) return detail::TweenKind::Float;
    else if constexpr (std::is_same_v<Record, VectorTween>) return detail::TweenKind::Vector;
    else return detail::TweenKind::Rotation;
}
}  // namespace

class TweenManager::Busy {
public:
    explicit Busy(TweenManager& manager) : manager_(manager) { ++manager_.busy_; }
    ~Busy() {
        // A count rather than a flag, because scopes nest: completing a tween from a callback
        // opens a second one inside the advance. Merging at the inner end would move records the
        // outer walk still points at.
        if (--manager_.busy_ == 0) manager_.MergeIncoming();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    TweenManager& manager_;
};

TweenManager::TweenManager(Log& log, const Time& time) : log_(log), time_(time) {}

TweenManager::~TweenManager() {
    Shutdown();
    // Tweens made after an earlier shutdown.
    FreeUntilQuiet();
}

void TweenManager::FreeUntilQuiet() {
    // Freeing a tween destroys its functions, and what those own may make new tweens. So the lists
    // are first moved into locals, leaving whole, empty members to add to, and the loop repeats
    // until nothing new has arrived.
    while (!active_.Empty() || !incoming_.Empty()) {
        Store gone = std::move(active_);
        Store arriving = std::move(incoming_);
        active_.Clear();
        incoming_.Clear();
        gone.Clear();
        arriving.Clear();
    }
}

// --- the lists ----------------------------------------------------------------------

void TweenManager::Store::NoteAdded(TweenKind kind) {
    // Making float, float, vector, float gives the runs {Float, 2}, {Vector, 1}, {Float, 1}.
    if (!runs.empty() && runs.back().kind == kind) ++runs.back().count;
    else runs.push_back({kind, 1});
}

void TweenManager::Store::Clear() {
    floats.clear();
    vectors.clear();
    rotations.clear();
    sequences.clear();
    runs.clear();
}

// visit(TweenCore&) for every record in order of making (taken ones left out).
template <class Visit>
void TweenManager::Store::ForEach(Visit&& visit) const {
    // One cursor per kind, as each list holds its records in order of making. With the runs
    // {Float, 2}, {Vector, 1}, {Float, 1}, the last run reads floats[2].
    std::size_t at[4] = {0, 0, 0, 0};
    for (const Run& run : runs) {
        std::size_t& i = at[static_cast<int>(run.kind)];
        for (std::uint32_t k = 0; k < run.count; ++k, ++i) {
            switch (run.kind) {
                // A leaf taken into a sequence still has its slot here, with no flags and a null
                // cold pointer. A visitor must therefore test Running() before it touches cold.
                case TweenKind::Float: visit(const_cast<FloatTween&>(floats[i])); break;
                case TweenKind::Vector: visit(const_cast<VectorTween&>(vectors[i])); break;
                case TweenKind::Rotation: visit(const_cast<RotationTween&>(rotations[i])); break;
                case TweenKind::Sequence:
                    if (sequences[i]) visit(static_cast<TweenCore&>(*sequences[i]));
                    break;
            }
        }
    }
}

std::shared_ptr<TweenCold> TweenManager::NewCold() {
    auto cold = std::make_shared<TweenCold>();
    cold->manager = this;
    cold->bornFrame = time_.FrameCount();
    // A deliberate cycle: the cold record owns itself until ReleaseRecord moves this pointer out,
    // so a tween plays on even when no handle is kept.
    cold->self = cold;
    return cold;
}

template <class Record, class... Args>
TweenHandle TweenManager::Add(std::function<float()> getter, Args&&... args) {
    std::shared_ptr<TweenCold> cold = NewCold();
    cold->getter = std::move(getter);
    // Adding to active_ during a walk could reallocate the list and leave the walk with dangling
    // pointers.
    Store& store = busy_ > 0 ? incoming_ : active_;
    std::vector<Record>& list = ListOf<Record>(store.floats, store.vectors, store.rotations);
    list.emplace_back(cold.get(), std::forward<Args>(args)...);
    list.back().flags |= TweenCore::kTopLevel;
    // Each addition to a list needs its entry in runs, or the cursors of the later walks point at
    // the wrong records.
    store.NoteAdded(KindOf<Record>());
    return TweenHandle(std::move(cold));
}

TweenHandle TweenManager::AddDead() {
    // A tween on a target that is already gone: born killed, and no record.
    auto link = std::make_shared<detail::TweenLink>();
    // The handle is valid and reports WasKilled; with no core behind it, its controls have nothing
    // to act on.
    link->state = TweenState::Killed;
    return TweenHandle(std::move(link));
}

void TweenManager::MergeIncoming() {
    if (incoming_.Empty() || busy_ > 0) return;
    // Moving records runs no code of the tweens' own.
    std::size_t at[4] = {0, 0, 0, 0};
    // Following the runs keeps the order of making when the waiting tweens join the active ones.
    for (const Store::Run& run : incoming_.runs) {
        std::size_t& i = at[static_cast<int>(run.kind)];
        for (std::uint32_t k = 0; k < run.count; ++k, ++i) {
            bool running = true;
            switch (run.kind) {
                case TweenKind::Float:
                    // Read before the move, which clears the flags of the record left behind.
                    running = incoming_.floats[i].Running();
                    active_.floats.push_back(std::move(incoming_.floats[i]));
                    break;
                case TweenKind::Vector:
                    running = incoming_.vectors[i].Running();
                    active_.vectors.push_back(std::move(incoming_.vectors[i]));
                    break;
                case TweenKind::Rotation:
                    running = incoming_.rotations[i].Running();
                    active_.rotations.push_back(std::move(incoming_.rotations[i]));
                    break;
                case TweenKind::Sequence:
                    // A sequence taken while waiting has left a null pointer. It is moved across
                    // all the same, so that the list stays in step with its run.
                    running = incoming_.sequences[i] && incoming_.sequences[i]->Running();
                    active_.sequences.push_back(std::move(incoming_.sequences[i]));
                    break;
            }
            // A tween that ended while waiting was counted then, but a sweep may have set ended_
            // back to 0 since. Counting it twice does no harm, as the sweep only asks whether
            // ended_ is above 0.
            if (!running) ++ended_;
            active_.NoteAdded(run.kind);
        }
    }
    incoming_.Clear();
}

// --- making tweens ------------------------------------------------------------------

Transform* TweenManager::CheckTarget(const Ref<Transform>& target, const char* operation) {
    // An unset reference throws, while one whose transform has been destroyed gives nullptr, which
    // the callers turn into a tween born killed.
    if (target.IsNull()) throw HostError(fmt::format("TweenManager::{}: the target is not set", operation));
    return target.Get();
}

float TweenManager::CheckDuration(float duration, const char* operation) {
    // Tested first, because NaN fails the comparison below and would quietly become 0. Zero and
    // negative durations do become 0, and such a tween ends on its first step after the delay.
    if (std::isnan(duration)) throw HostError(fmt::format("TweenManager::{}: the duration is not a number", operation));
    return duration > 0.0f ? duration : 0.0f;
}

TweenHandle TweenManager::TweenPosition(Ref<Transform> target, Vec3 end, float duration) {
    duration = CheckDuration(duration, "TweenPosition");
    Transform* transform = CheckTarget(target, "TweenPosition");
    if (!transform) return AddDead();
    return Add<VectorTween>(nullptr, *transform, VectorChannel::WorldPosition, end, duration);
}

TweenHandle TweenManager::TweenLocalPosition(Ref<Transform> target, Vec3 end, float duration) {
    duration = CheckDuration(duration, "TweenLocalPosition");
    Transform* transform = CheckTarget(target, "TweenLocalPosition");
    if (!transform) return AddDead();
    return Add<VectorTween>(nullptr, *transform, VectorChannel::LocalPosition, end, duration);
}

TweenHandle TweenManager::TweenRotation(Ref<Transform> target, Quat end, float duration) {
    duration = CheckDuration(duration, "TweenRotation");
    Transform* transform = CheckTarget(target, "TweenRotation");
    if (!transform) return AddDead();
    return Add<RotationTween>(nullptr, *transform, true, end, duration);
}

TweenHandle TweenManager::TweenLocalRotation(Ref<Transform> target, Quat end, float duration) {
    duration = CheckDuration(duration, "TweenLocalRotation");
    Transform* transform = CheckTarget(target, "TweenLocalRotation");
    if (!transform) return AddDead();
    return Add<RotationTween>(nullptr, *transform, false, end, duration);
}

TweenHandle TweenManager::TweenLocalScale(Ref<Transform> target, Vec3 end, float duration) {
    duration = CheckDuration(duration, "TweenLocalScale");
    Transform* transform = CheckTarget(target, "TweenLocalScale");
    if (!transform) return AddDead();
    return Add<VectorTween>(nullptr, *transform, VectorChannel::LocalScale, end, duration);
}

TweenHandle TweenManager::TweenFloat(std::function<float()> getter, std::function<void(float)> setter, float end,
                                     float duration) {
    duration = CheckDuration(duration, "TweenFloat");
    // Checked here, so the steps can call both without testing them. No target is set, so such a
    // tween is tied to an object only if SetTarget gives it one.
    if (!getter || !setter) throw HostError("TweenManager::TweenFloat: the getter and the setter must be set");
    return Add<FloatTween>(std::move(getter), std::move(setter), end, duration);
}

Sequence TweenManager::CreateSequence() {
    std::shared_ptr<TweenCold> cold = NewCold();
    // On the heap, unlike the leaves, so the sequence keeps its address when the list grows or is
    // merged.
    auto core = std::make_unique<SequenceCore>(cold.get());
    core->flags |= TweenCore::kTopLevel;
    Store& store = busy_ > 0 ? incoming_ : active_;
    store.sequences.push_back(std::move(core));
    store.NoteAdded(TweenKind::Sequence);
    return Sequence(std::move(cold));
}

NestedTween TweenManager::TakeForSequence(TweenCore& core) {
    // A tween already inside a sequence has lost kTopLevel and is refused here, so no tween gets
    // two owners.
    if (!(core.flags & TweenCore::kTopLevel) || core.cold->manager != this)
        throw HostError("Sequence: the tween does not belong to this host");
    // The record moves to the heap; its place in the list is left empty
    // (an advance may be walking the list) and cleared with the ended ones.
    NestedTween nested;
    switch (core.kind) {
        // The move also points the cold record at the new address, so handles made earlier go on
        // working.
        case TweenKind::Float: nested.reset(new FloatTween(std::move(static_cast<FloatTween&>(core)))); break;
        case TweenKind::Vector: nested.reset(new VectorTween(std::move(static_cast<VectorTween&>(core)))); break;
        case TweenKind::Rotation: nested.reset(new RotationTween(std::move(static_cast<RotationTween&>(core)))); break;
        case TweenKind::Sequence: {
            for (Store* store : {&active_, &incoming_})
                for (auto& owned : store->sequences)
                    if (owned.get() == &core) nested.reset(owned.release());
            if (!nested) throw HostError("Sequence: the sequence does not belong to this host");
            break;
        }
    }
    // The emptied slot counts as ended, so that the next sweep removes it.
    ++ended_;
    return nested;
}

// --- control -------------------------------------------------------------------------

int TweenManager::KillAll(const TweenTarget& target, bool complete) {
    Busy busy(*this);
    int count = 0;
    for (Store* store : {&active_, &incoming_}) {
        store->ForEach([&](TweenCore& core) {
            if (!core.Running()) return;
            // A sequence that matches counts as 1, whatever it holds; otherwise its matching
            // nested tweens are counted one by one. A target without a liveness block matches
            // nothing, and the result is 0.
            if (core.cold->target.SameAs(target)) {
                if (complete) SafeComplete(core);
                else KillQuietly(core);
                ++count;
            } else if (core.kind == TweenKind::Sequence) {
                count += static_cast<SequenceCore&>(core).KillNested(*this, target, complete);
            }
        });
    }
    return count;
}

bool TweenManager::IsTweening(const TweenTarget& target) const {
    bool found = false;
    for (const Store* store : {&active_, &incoming_}) {
        store->ForEach([&](TweenCore& core) {
            // ForEach cannot be stopped early, so once a match is found the remaining visits
            // return at once.
            if (found || !core.Running()) return;
            if (core.cold->target.SameAs(target)) found = true;
            else if (core.kind == TweenKind::Sequence && static_cast<SequenceCore&>(core).HasNested(target))
                found = true;
        });
    }
    return found;
}

std::size_t TweenManager::ActiveCount() const {
    std::size_t count = 0;
    for (const Store* store : {&active_, &incoming_})
        store->ForEach([&](TweenCore& core) { count += core.Running() ? 1 : 0; });
    return count;
}

// --- failures ---------------------------------------------------------------------------

void TweenManager::LogFailure(const char* what, const char* error) {
    log_.Error(fmt::format("TweenManager: {} threw: {}", what, error));
}

// Returns false when the step threw and leaves the consequence to the caller: the seek and
// complete steps kill the tween, while InvokeCallback ignores the result, so a tween whose
// callback throws still counts as completed.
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

// --- the steps ------------------------------------------------------------------------

void TweenManager::MarkEnded(TweenCore& core, TweenState state) {
    core.flags &= ~TweenCore::kRunning;
    core.cold->state = state;
    // Cuts the handles off at once, although the record itself stays in its list until the sweep.
    core.cold->core = nullptr;
    // Nested tweens are left out, as they are freed with their sequence and not by the sweep.
    if (core.flags & TweenCore::kTopLevel) ++ended_;
}

void TweenManager::FinishCompleted(TweenCore& core) {
    MarkEnded(core, TweenState::Completed);
    // Moved into a local, because the callback may cause the record to be moved or freed while it
    // runs. By then the tween is already marked, so its handle reports completion inside the
    // callback.
    std::function<void()> callback = std::move(core.cold->onComplete);
    core.cold->onComplete = nullptr;
    // Last: the callback may make, end or move any tween.
    if (callback) InvokeCallback(callback);
}

void TweenManager::KillQuietly(TweenCore& core) {
    // Makes a second kill harmless. A sequence is marked ended before its children are killed, so
    // a call that comes back to it stops here.
    if (!core.Running()) return;
    MarkEnded(core, TweenState::Killed);
    core.cold->onComplete = nullptr;
    if (core.kind == TweenKind::Sequence) static_cast<SequenceCore&>(core).KillQuietly(*this);
}

// True means there is nothing left to play, whether the tween had ended before or its target has
// just been found gone.
bool TweenManager::EndIfTargetGone(TweenCore& core) {
    if (!core.Running()) return true;
    if (!core.TargetGone()) return false;
    KillQuietly(core);
    return true;
}

template <class Record>
[[gnu::always_inline]] inline bool TweenManager::SeekLeaf(Record& t, float time) {
    // The time counts from creation, or from the tween's place in its sequence. With delay 0.5,
    // duration 2 and time 1.5, local is 1, the progress 0.5 and the default ease gives 0.75.
    if (EndIfTargetGone(t)) return true;
    const float local = time - t.delay;
    if (local < 0.0f) return false;
    if (!t.Begun()) [[unlikely]] {
        t.flags |= TweenCore::kBegun;
        // The start is read once the delay has passed, not at creation, so the tween sets out from
        // wherever the value is by then.
        Begin(t);
        // The duration held a speed until now: 10 units at speed 4 take 2.5 seconds, and speed 0
        // ends at once. Nested tweens are excepted because their sequence has already laid out its
        // timeline from the stored duration.
        if (t.cold->speedBased && (t.flags & TweenCore::kTopLevel)) {
            const float speed = t.duration;
            t.duration = speed > 0.0f ? SpeedDistance(t) / speed : 0.0f;
        }
    }
    // Also catches a duration of 0, so the division below never has a zero divisor.
    if (local >= t.duration) {
        ApplyEnd(t);
        FinishCompleted(t);
        return true;
    }
    // 0 < local < duration: the progress is in [0, 1].
    if (local > 0.0f) ApplyProgress(t, EasedInRange(t, local / t.duration));
    return false;
}

template <class Record>
void TweenManager::CompleteLeaf(Record& t) {
    if (EndIfTargetGone(t)) return;
    // A tween completed before it started still reads its start, so a float tween's getter runs
    // here too. The delay is not waited for.
    if (!t.Begun()) {
        t.flags |= TweenCore::kBegun;
        Begin(t);
    }
    ApplyEnd(t);
    FinishCompleted(t);
}

bool TweenManager::SafeSeek(TweenCore& core, float time) {
    bool ended = true;
    const bool ok = Guarded("a tween", [&] {
        switch (core.kind) {
            case TweenKind::Float: ended = SeekLeaf(static_cast<FloatTween&>(core), time); break;
            case TweenKind::Vector: ended = SeekLeaf(static_cast<VectorTween&>(core), time); break;
            case TweenKind::Rotation: ended = SeekLeaf(static_cast<RotationTween&>(core), time); break;
            case TweenKind::Sequence: ended = static_cast<SequenceCore&>(core).Seek(*this, time); break;
        }
    });
    if (ok) return ended;
    // Reached when a getter or setter threw. The tween is killed and reported as ended, so a
    // sequence marks the item done and does not try it again.
    KillQuietly(core);
    return true;
}

void TweenManager::SafeComplete(TweenCore& core) {
    // Keeps tweens made by the setter or the callbacks in incoming_; added to active_, they could
    // move the record being completed.
    Busy busy(*this);
    const bool ok = Guarded("a tween", [&] {
        switch (core.kind) {
            case TweenKind::Float: CompleteLeaf(static_cast<FloatTween&>(core)); break;
            case TweenKind::Vector: CompleteLeaf(static_cast<VectorTween&>(core)); break;
            case TweenKind::Rotation: CompleteLeaf(static_cast<RotationTween&>(core)); break;
            case TweenKind::Sequence: static_cast<SequenceCore&>(core).CompleteNow(*this); break;
        }
    });
    if (!ok) KillQuietly(core);
}

// --- frame loop ---------------------------------------------------------------------------

template <class Record>
void TweenManager::AdvanceLeaves(std::vector<Record>& list, std::size_t from, std::size_t count, float deltaTime,
                                 std::int64_t frame) {
    // The test below wants exactly these flags, apart from snapping and the default ease, so a
    // fresh, ended, taken or not yet begun tween fails it and goes the longer way.
    constexpr std::uint8_t kSteady = TweenCore::kRunning | TweenCore::kBegun | TweenCore::kTopLevel;
    // Raw pointers hold for the whole walk, since additions wait in incoming_ and the sweep comes
    // after it.
    Record* t = list.data() + from;
    Record* const end = t + count;
    for (; t != end; ++t) {
        // Inside the loop, so that a tween that throws ends alone and the next ones still get
        // their time.
        try {
            // Most tweens, most frames: started, running, in the middle.
            // The steps SeekLeaf would take for them, and nothing else.
            if ((t->flags & ~(TweenCore::kSnapping | TweenCore::kDefaultEase)) == kSteady &&
                (!t->targetBlock || t->targetBlock->object))
                [[likely]] {
                t->elapsed += deltaTime;
                const float local = t->elapsed - t->delay;
                if (local > 0.0f && local < t->duration) {
                    ApplyProgress(*t, EasedInRange(*t, local / t->duration));
                    continue;
                }
                // At or past the end, or still within the delay: SeekLeaf sorts out which.
                SeekLeaf(*t, t->elapsed);
                continue;
            }
            if (!t->Running()) continue;
            AddFrameTime(*t, deltaTime, frame);
            SeekLeaf(*t, t->elapsed);
        } catch (const std::exception& e) {
            LogFailure("a tween", e.what());
            KillQuietly(*t);
        } catch (...) {
            LogFailure("a tween", "unknown exception");
            KillQuietly(*t);
        }
    }
}

void TweenManager::AdvanceSequences(std::size_t from, std::size_t count, float deltaTime, std::int64_t frame) {
    for (std::size_t i = from; i < from + count; ++i) {
        SequenceCore* sequence = active_.sequences[i].get();
        // The slot is null when the sequence was taken into another one, which a callback may do
        // during this very walk.
        if (!sequence || !sequence->Running()) continue;
        AddFrameTime(*sequence, deltaTime, frame);
        SafeSeek(*sequence, sequence->elapsed);
    }
}

void TweenManager::Advance(float deltaTime) {
    // An advance called from a callback does nothing; otherwise the tweens would get time twice in
    // one frame.
    if (shutDown_ || advancing_) return;
    advancing_ = true;
    {
        Busy busy(*this);
        const std::int64_t frame = time_.FrameCount();
        // Tweens made during this advance wait in incoming_ for the next one.
        std::size_t at[4] = {0, 0, 0, 0};
        for (std::size_t r = 0; r < active_.runs.size(); ++r) {
            // Runs are followed in order of making, so when two tweens write the same value, the
            // one made later has the last word.
            const Store::Run run = active_.runs[r];
            std::size_t& from = at[static_cast<int>(run.kind)];
            switch (run.kind) {
                case TweenKind::Float: AdvanceLeaves(active_.floats, from, run.count, deltaTime, frame); break;
                case TweenKind::Vector: AdvanceLeaves(active_.vectors, from, run.count, deltaTime, frame); break;
                case TweenKind::Rotation: AdvanceLeaves(active_.rotations, from, run.count, deltaTime, frame); break;
                case TweenKind::Sequence: AdvanceSequences(from, run.count, deltaTime, frame); break;
            }
            from += run.count;
        }
        // Done while Busy is still open: tweens made as the ended ones are freed wait in incoming_
        // and are merged when the block closes.
        if (ended_ > 0) RemoveEnded();
    }
    advancing_ = false;
}

void TweenManager::RemoveEnded() {
    // One pass over each kind, in place; ended records move out first, so
    // that what they own is freed once the lists are whole again.
    std::size_t read[4] = {0, 0, 0, 0};
    std::size_t write[4] = {0, 0, 0, 0};
    std::size_t runs = 0;
    auto keep = [&](TweenKind kind) {
        // The runs are rewritten in place. Each run read adds at most one run, so writing never
        // overtakes reading, and the run being read is a copy. Runs of one kind join when all
        // between them has gone.
        if (runs > 0 && active_.runs[runs - 1].kind == kind) ++active_.runs[runs - 1].count;
        else active_.runs[runs++] = {kind, 1};
    };
    auto compact = [&](auto& list, auto& dying, TweenKind kind, std::size_t& r, std::size_t& w) {
        auto& record = list[r++];
        if (!record.Running()) {
            // A record without a cold half was taken into a sequence and has nothing left to free.
            if (record.cold) dying.push_back(std::move(record));
            return;
        }
        // For floats A (ended), B, C (ended), D, B moves to slot 0 and D to slot 1. A record
        // already in place must be skipped, because moving it onto itself would clear its flags
        // and so end it.
        if (w != r - 1) list[w] = std::move(record);
        ++w;
        keep(kind);
    };
    const std::size_t runCount = active_.runs.size();
    for (std::size_t i = 0; i < runCount; ++i) {
        const Store::Run run = active_.runs[i];
        const int k = static_cast<int>(run.kind);
        for (std::uint32_t n = 0; n < run.count; ++n) {
            switch (run.kind) {
                case TweenKind::Float: compact(active_.floats, dyingFloats_, run.kind, read[k], write[k]); break;
                case TweenKind::Vector: compact(active_.vectors, dyingVectors_, run.kind, read[k], write[k]); break;
                case TweenKind::Rotation:
                    compact(active_.rotations, dyingRotations_, run.kind, read[k], write[k]);
                    break;
                case TweenKind::Sequence: {
                    std::unique_ptr<SequenceCore>& sequence = active_.sequences[read[k]++];
                    if (!sequence || !sequence->Running()) {
                        if (sequence) dyingSequences_.push_back(std::move(sequence));
                        break;
                    }
                    if (write[k] != read[k] - 1) active_.sequences[write[k]] = std::move(sequence);
                    ++write[k];
                    keep(run.kind);
                    break;
                }
            }
        }
    }
    active_.runs.resize(runs);
    // Erases rather than resizes, because the leaf records have no default constructor, which
    // resize would need.
    auto shorten = [](auto& list, std::size_t size) { list.erase(list.begin() + static_cast<std::ptrdiff_t>(size), list.end()); };
    shorten(active_.floats, write[0]);
    shorten(active_.vectors, write[1]);
    shorten(active_.rotations, write[2]);
    shorten(active_.sequences, write[3]);
    // Reset before anything is freed, so that tweens ended by those destructors are counted for
    // the next sweep.
    ended_ = 0;
    // Freed last: a tween's functions may own things whose destruction
    // reaches back into the manager (tweens made now wait in incoming_).
    dyingFloats_.clear();
    dyingVectors_.clear();
    dyingRotations_.clear();
    dyingSequences_.clear();
}

void TweenManager::Shutdown() {
    if (shutDown_) return;
    // Set first, so that a call coming back from a destructor returns at once and no later Advance
    // plays anything.
    shutDown_ = true;
    {
        Busy busy(*this);
        // Killing drops the completion callbacks unrun; the records themselves are freed below,
        // after this walk.
        for (Store* store : {&active_, &incoming_}) store->ForEach([&](TweenCore& core) { KillQuietly(core); });
    }
    FreeUntilQuiet();
}

}  // namespace host
