/*
 * Moves an object between two stored snapshots by building one tween sequence per transition. The
 * public calls pick a target snapshot with its config and all end in TweenTo, which records the
 * new state, retires the old sequence and starts the next. A transition counter is shared with the
 * callback appended to each sequence, so a late callback can tell that it has been superseded. The
 * state therefore names the pose being headed for, not one already reached.
 */
#include "framework/utility/two_way_tweener.h"

#include "framework/utility/argument_errors.h"
#include "framework/utility/snapshot_tween_builder.h"
#include "host/assets/describe.h"
#include "host/core/ref.h"
#include "host/scene/scene_object.h"

namespace Lumfield::Ostrel::Common::Utility {

const host::TypeDescription& TwoWayTweener::Describe() {
    static const host::TypeDescription type = host::DescribeType<TwoWayTweener>("TwoWayTweener")
                                                  .Field("FirstSnapshot", &TwoWayTweener::firstSnapshot_)
                                                  .Field("SecondSnapshot", &TwoWayTweener::secondSnapshot_)
                                                  .Field("ToFirstTweenConfig", &TwoWayTweener::toFirstTweenConfig_)
                                                  .Field("ToSecondTweenConfig", &TwoWayTweener::toSecondTweenConfig_)
                                                  .Build();
    return type;
}

TwoWayTweener::TwoWayTweener(Snapshotting::Snapshot firstSnapshot, Snapshotting::Snapshot secondSnapshot,
                             std::shared_ptr<Snapshotting::SnapshotTweenConfig> toFirstTweenConfig,
                             std::shared_ptr<Snapshotting::SnapshotTweenConfig> toSecondTweenConfig)
    : firstSnapshot_(firstSnapshot),
      secondSnapshot_(secondSnapshot),
      toFirstTweenConfig_(Snapshotting::SnapshotTweenConfig::OrDefaults(std::move(toFirstTweenConfig))),
      toSecondTweenConfig_(Snapshotting::SnapshotTweenConfig::OrDefaults(std::move(toSecondTweenConfig))) {}

// The flag is cleared by the callback appended to the sequence. A sequence killed from elsewhere
// without completing never gets that far, so the handle is asked as well; otherwise the answer
// would stay true.
bool TwoWayTweener::IsCurrentlyTweening() const {
    const bool killedElsewhere = activeTween_.IsValid() && activeTween_.WasKilled();
    return isCurrentlyTweening_ && !killedElsewhere;
}

void TwoWayTweener::TweenToNext(bool completeActiveTween, std::function<void()> callback) {
    switch (currentState_) {
        case State::First: return TweenToSecond(completeActiveTween, std::move(callback));
        case State::Second: return TweenToFirst(completeActiveTween, std::move(callback));
    }
    // Reached only when currentState_ holds a value outside the enum, since both named states
    // return above.
    ThrowArgumentOutOfRange({}, std::to_string(static_cast<int>(currentState_)));
}

void TwoWayTweener::TweenToFirst(bool completeActiveTween, std::function<void()> callback) {
    TweenTo(State::First, firstSnapshot_, toFirstTweenConfig_, completeActiveTween, std::move(callback));
}

void TwoWayTweener::TweenToSecond(bool completeActiveTween, std::function<void()> callback) {
    TweenTo(State::Second, secondSnapshot_, toSecondTweenConfig_, completeActiveTween, std::move(callback));
}

void TwoWayTweener::TweenTo(State state, const Snapshotting::Snapshot& snapshot,
                            const std::shared_ptr<Snapshotting::SnapshotTweenConfig>& config,
                            bool completeActiveTween, std::function<void()> callback) {
    host::Sequence previous = activeTween_;
    isCurrentlyTweening_ = true;
    currentState_ = state;
    // The number must rise before the old sequence is killed. If transition 4 is running, this
    // makes 5 current; completing the old sequence then runs its callback with 4, which no longer
    // matches, so it neither clears the flag nor calls its listener.
    const std::uint64_t transition = ++transition_;
    // Completing runs the previous sequence's callbacks; they see that a
    // newer transition exists and do nothing.
    if (previous.IsValid()) previous.Kill(completeActiveTween);

    host::Sequence sequence = Snapshotting::SnapshotTweenBuilder(&GetTransform(), snapshot, config).Build();
    // The callback holds a Ref rather than a bare pointer because the sequence may outlive the
    // component; an empty Ref ends it early.
    sequence.AppendCallback([self = host::Ref<TwoWayTweener>(this), transition, callback = std::move(callback)] {
        TwoWayTweener* tweener = self.Get();
        if (!tweener || tweener->transition_ != transition) return;
        // Cleared before the listener runs, so a listener that starts another transition leaves
        // the flag true. Clearing it afterwards would wipe out the new transition's mark.
        tweener->isCurrentlyTweening_ = false;
        if (callback) callback();
    });
    activeTween_ = sequence;
}

void TwoWayTweener::OnDestroy() { activeTween_.Kill(); }

}  // namespace Lumfield::Ostrel::Common::Utility

