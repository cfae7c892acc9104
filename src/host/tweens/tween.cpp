/*
 * Implements the handle operations that adjust or end a tween, and the building of sequences. A
 * handle looks up its core at each call; when there is none, the getters return 0 and the setters
 * and Kill do nothing, whereas editing an ended sequence throws. Sequence edits first pass through
 * EditableCore, which demands a sequence that has not begun and is not nested. Adding a tween then
 * hands it from the manager to the sequence, whose layout fixes its timing from there on.
 */
#include "host/tweens/tween.h"

#include <cmath>

#include "host/core/errors.h"
#include "host/tweens/tween_core.h"
#include "host/tweens/tween_manager.h"

namespace host {

using detail::SequenceCore;
using detail::TweenCore;
using detail::TweenKind;

namespace {
// Timing of a nested tween is fixed by its sequence's layout.
void RequireTopLevel(const TweenCore& core, const char* operation) {
    // The operation's name opens the message, so the error tells which call was refused.
    if (core.cold->nested) throw HostError(std::string(operation) + ": the tween is part of a sequence");
}
}  // namespace

float TweenHandleBase::Duration() const {
    const TweenCore* core = Core();
    return core ? core->duration : 0.0f;
}

float TweenHandleBase::Delay() const {
    const TweenCore* core = Core();
    return core ? core->delay : 0.0f;
}

void TweenHandleBase::Kill(bool complete) {
    TweenCore* core = Core();
    // Killing a tween that has already ended is ignored.
    if (!core) return;
    if (complete) core->cold->manager->SafeComplete(*core);
    else core->cold->manager->KillQuietly(*core);
}

void TweenHandleBase::Complete() { Kill(true); }

void TweenHandleBase::DoSetDelay(float seconds) {
    TweenCore* core = Core();
    if (!core) return;
    RequireTopLevel(*core, "SetDelay");
    if (std::isnan(seconds)) throw HostError("SetDelay: the delay is not a number");
    // A negative delay is stored as 0. NaN has to be refused above, because this comparison would
    // quietly turn it into 0 too.
    core->delay = seconds > 0.0f ? seconds : 0.0f;
}

void TweenHandleBase::DoSetEase(Ease ease) {
    if (TweenCore* core = Core()) core->SetEase(ease);
}

void TweenHandleBase::DoSetEase(EaseCurve curve) {
    if (TweenCore* core = Core()) core->SetCurve(std::move(curve));
}

void TweenHandleBase::DoSetSnapping(bool snapping) {
    TweenCore* core = Core();
    if (!core) return;
    // Only the snapping bit changes; the other flags in the same word stay as they are.
    if (snapping) core->flags |= TweenCore::kSnapping;
    else core->flags &= ~TweenCore::kSnapping;
}

void TweenHandleBase::DoSetSpeedBased(bool speedBased) {
    TweenCore* core = Core();
    if (!core) return;
    // Can be changed only until the tween begins. An ended tween has returned above, so it is
    // ignored rather than reported.
    if (core->Begun()) throw HostError("SetSpeedBased: the tween has already started");
    core->cold->speedBased = speedBased;
}

void TweenHandleBase::DoSetTarget(TweenTarget target) {
    if (TweenCore* core = Core()) core->SetTarget(std::move(target));
}

void TweenHandleBase::DoOnComplete(std::function<void()> callback) {
    if (TweenCore* core = Core()) core->cold->onComplete = std::move(callback);
}

// --- Sequence ------------------------------------------------------------------------

SequenceCore& Sequence::EditableCore(const char* operation) const {
    // The checks run from ended to started to nested, and the null check must come first because
    // the others read the core.
    TweenCore* core = Core();
    if (!core) throw HostError(std::string("Sequence::") + operation + ": the sequence has ended");
    if (core->Begun()) throw HostError(std::string("Sequence::") + operation + ": the sequence has already started");
    if (core->cold->nested)
        throw HostError(std::string("Sequence::") + operation + ": the sequence is part of another sequence");
    // The cast is unchecked: it relies on a Sequence handle naming a SequenceCore.
    return static_cast<SequenceCore&>(*core);
}

// Shared by Append, Join and Insert. All checks come before TakeForSequence, so a refused tween is
// left where it was and the sequence is unchanged.
void Sequence::Place(Placement placement, float time, const TweenHandleBase& tween) {
    SequenceCore& sequence =
        EditableCore(placement == Placement::End ? "Append" : placement == Placement::WithLast ? "Join" : "Insert");
    TweenCore* core = tween.Core();
    if (!core) throw HostError("Sequence: only a running tween can be added");
    if (core == &sequence) throw HostError("Sequence: a sequence cannot contain itself");
    // Elapsed time is tested as well, so a tween whose clock has moved is refused even if it has
    // not begun.
    if (core->Begun() || core->elapsed > 0.0f) throw HostError("Sequence: the tween has already started");
    if (core->cold->nested) throw HostError("Sequence: the tween is already part of a sequence");
    // Only Insert can fail here, since Append and Join pass 0 and ignore it.
    if (std::isnan(time)) throw HostError("Sequence::Insert: the time is not a number");
    // The start is read before Add changes the layout: Append uses the current end, Join the start
    // of the last placement, and Insert the caller's time.
    float start = sequence.End();
    if (placement == Placement::WithLast) start = sequence.LastStart();
    if (placement == Placement::At) start = time;
    sequence.Add(start, sequence.cold->manager->TakeForSequence(*core));
}
// Returns the sequence itself so that calls can be chained.
Sequence& Sequence::Append(const TweenHandle& tween) {
    Place(Placement::End, 0.0f, tween);
    return *this;
}
Sequence& Sequence::Append(const Sequence& sequence) {
    Place(Placement::End, 0.0f, sequence);
    return *this;
}
Sequence& Sequence::Join(const TweenHandle& tween) {
    Place(Placement::WithLast, 0.0f, tween);
    return *this;
}
Sequence& Sequence::Join(const Sequence& sequence) {
    Place(Placement::WithLast, 0.0f, sequence);
    return *this;
}
Sequence& Sequence::Insert(float time, const TweenHandle& tween) {
    Place(Placement::At, time, tween);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    SequenceCore& sequence = EditableCore("AppendCallback");
    // The end is read now and passed as a plain time, so the callback is placed by the sequence's
    // length at this call.
    sequence.AddCallback(sequence.End(), std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> callback) {
    SequenceCore& sequence = EditableCore("InsertCallback");
    // Checked after EditableCore, so an ended or started sequence is reported before a bad time.
    if (std::isnan(time)) throw HostError("Sequence::InsertCallback: the time is not a number");
    sequence.AddCallback(time, std::move(callback));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    SequenceCore& sequence = EditableCore("AppendInterval");
    if (std::isnan(seconds)) throw HostError("Sequence::AppendInterval: the interval is not a number");
    sequence.AddInterval(seconds);
    return *this;
}

}  // namespace host
