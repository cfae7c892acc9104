#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/core/ref.h"
#include "host/math.h"
#include "host/tweens/ease.h"
#include "host/tweens/tween.h"
#include "host/tweens/tween_core.h"

namespace host {

class Log;
class Time;
class Transform;

// Makes and advances tweens: world and local position, world and local
// rotation, local scale and a float through a getter and a setter. Tweens
// and sequences play as soon as they are made, in game time (they stall at
// time scale 0), advanced in the tween phase of the frame, in the order
// they were made. A tween gets no time in the frame it is made in; it
// starts (reads its start values) when its delay has passed, and a
// zero-duration tween completes at its first advance.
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
//
// Storage: the tweens of each kind lie side by side in one array, with the
// order of making kept across kinds; a frame walks them once, and ended
// ones are cleared away only in a frame where some ended. No frame
// allocates.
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

    // --- for tweens, sequences and handles ---------------------------------------
    void InvokeCallback(std::function<void()>& callback);
    // Steps that write values: a tween whose getter or setter throws is
    // killed, and the failure logged. True once the tween has ended.
    bool SafeSeek(detail::TweenCore& core, float time);
    void SafeComplete(detail::TweenCore& core);
    // Ends the tween without callbacks or writes.
    void KillQuietly(detail::TweenCore& core);
    // True when the tween has ended, or ends now (quietly) because its
    // target is gone.
    bool EndIfTargetGone(detail::TweenCore& core);
    // Ends it as completed and runs its completion callback.
    void FinishCompleted(detail::TweenCore& core);
    // Moves an unstarted top-level tween out of the manager's lists.
    detail::NestedTween TakeForSequence(detail::TweenCore& core);

private:
    using TweenKind = detail::TweenKind;

    // Frees every tween; destruction may make new ones (which never run),
    // so until none is left.
    void FreeUntilQuiet();

    // Tweens in order of making: each kind's records side by side, and the
    // runs of kinds that give the order across kinds.
    struct Store {
        struct Run {
            TweenKind kind;
            std::uint32_t count;
        };
        std::vector<detail::FloatTween> floats;
        std::vector<detail::VectorTween> vectors;
        std::vector<detail::RotationTween> rotations;
        std::vector<std::unique_ptr<detail::SequenceCore>> sequences;
        std::vector<Run> runs;

        void NoteAdded(TweenKind kind);
        bool Empty() const { return runs.empty(); }
        void Clear();
        template <class Visit>
        void ForEach(Visit&& visit) const;
    };
    // Within Advance and the other walks over the lists: tweens made then
    // wait in incoming_, so the lists never move under a walk.
    class Busy;

    void LogFailure(const char* what, const char* error);
    template <class Step>
    bool Guarded(const char* what, Step&& step);
    std::shared_ptr<detail::TweenCold> NewCold();
    template <class Record, class... Args>
    TweenHandle Add(std::function<float()> getter, Args&&... args);
    TweenHandle AddDead();
    // The transform to tween, or nullptr when it has been destroyed.
    static Transform* CheckTarget(const Ref<Transform>& target, const char* operation);
    static float CheckDuration(float duration, const char* operation);
    void MarkEnded(detail::TweenCore& core, TweenState state);
    // Inlined into the frame's walk over a kind's records.
    template <class Record>
    [[gnu::always_inline]] bool SeekLeaf(Record& t, float time);
    template <class Record>
    void CompleteLeaf(Record& t);
    template <class Record>
    void AdvanceLeaves(std::vector<Record>& list, std::size_t from, std::size_t count, float deltaTime,
                       std::int64_t frame);
    void AdvanceSequences(std::size_t from, std::size_t count, float deltaTime, std::int64_t frame);
    void RemoveEnded();
    void MergeIncoming();

    Log& log_;
    const Time& time_;
    Store active_;
    Store incoming_;
    // Ended records on their way out, freed once the lists are whole again.
    std::vector<detail::FloatTween> dyingFloats_;
    std::vector<detail::VectorTween> dyingVectors_;
    std::vector<detail::RotationTween> dyingRotations_;
    std::vector<std::unique_ptr<detail::SequenceCore>> dyingSequences_;
    std::size_t ended_ = 0;  // top-level tweens ended (or taken) since the last clearing
    int busy_ = 0;
    bool advancing_ = false;
    bool shutDown_ = false;
};

}  // namespace host
