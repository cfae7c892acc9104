#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "framework/utility/snapshot.h"
#include "framework/utility/snapshot_tween_config.h"
#include "host/scene/component.h"
#include "host/tweens/tween.h"

namespace host {
class TypeDescription;
}

namespace Lumfield::Ostrel::Common::Utility {

// Tweens its object back and forth between two authored poses, each way
// with its own config.
//
// A transition switches CurrentState at its start, so TweenToNext twice in
// a row goes there and back. Starting a transition kills the running one
// (bringing it to its end values first when asked); the killed transition's
// callbacks never run, so IsCurrentlyTweening stays true until the newest
// sequence ends, and only the newest callback is called.
class TwoWayTweener : public host::Component {
public:
    enum class State { First = 0, Second = 1 };

    // Authored: "FirstSnapshot", "SecondSnapshot", "ToFirstTweenConfig",
    // "ToSecondTweenConfig" (a config left out holds the defaults).
    static const host::TypeDescription& Describe();

    TwoWayTweener() = default;
    // A null config counts as one with the defaults.
    TwoWayTweener(Snapshotting::Snapshot firstSnapshot, Snapshotting::Snapshot secondSnapshot,
                  std::shared_ptr<Snapshotting::SnapshotTweenConfig> toFirstTweenConfig,
                  std::shared_ptr<Snapshotting::SnapshotTweenConfig> toSecondTweenConfig);

    const Snapshotting::Snapshot& FirstSnapshot() const { return firstSnapshot_; }
    const Snapshotting::Snapshot& SecondSnapshot() const { return secondSnapshot_; }
    // The config objects themselves: changes to them affect later transitions.
    const std::shared_ptr<Snapshotting::SnapshotTweenConfig>& ToFirstTweenConfig() const { return toFirstTweenConfig_; }
    const std::shared_ptr<Snapshotting::SnapshotTweenConfig>& ToSecondTweenConfig() const {
        return toSecondTweenConfig_;
    }
    // The state last tweened towards; First at the start.
    State CurrentState() const { return currentState_; }
    // The last sequence started (an empty handle before the first).
    const host::Sequence& ActiveTween() const { return activeTween_; }
    // From the start of a transition until its sequence has finished (also
    // false once that sequence was killed from elsewhere).
    bool IsCurrentlyTweening() const;

    // `callback` runs when the transition's sequence ends.
    void TweenToNext(bool completeActiveTween = false, std::function<void()> callback = {});
    void TweenToFirst(bool completeActiveTween = false, std::function<void()> callback = {});
    void TweenToSecond(bool completeActiveTween = false, std::function<void()> callback = {});

protected:
    // The running transition goes with the component.
    void OnDestroy() override;

private:
    void TweenTo(State state, const Snapshotting::Snapshot& snapshot,
                 const std::shared_ptr<Snapshotting::SnapshotTweenConfig>& config, bool completeActiveTween,
                 std::function<void()> callback);

    Snapshotting::Snapshot firstSnapshot_;
    Snapshotting::Snapshot secondSnapshot_;
    std::shared_ptr<Snapshotting::SnapshotTweenConfig> toFirstTweenConfig_ =
        std::make_shared<Snapshotting::SnapshotTweenConfig>();
    std::shared_ptr<Snapshotting::SnapshotTweenConfig> toSecondTweenConfig_ =
        std::make_shared<Snapshotting::SnapshotTweenConfig>();
    State currentState_ = State::First;
    host::Sequence activeTween_;
    bool isCurrentlyTweening_ = false;
    // Which transition is the newest; a superseded one's callbacks check it.
    std::uint64_t transition_ = 0;
};

}  // namespace Lumfield::Ostrel::Common::Utility
