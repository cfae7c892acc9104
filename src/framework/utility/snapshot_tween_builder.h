#pragma once

#include <memory>

#include "framework/utility/snapshot.h"
#include "framework/utility/snapshot_tween_config.h"
#include "host/core/ref.h"
#include "host/scene/transform.h"
#include "host/tweens/tween.h"

namespace Lumfield::Ostrel::Common::Snapshotting {

// Builds one sequence that tweens a transform into a snapshot, every enabled
// channel (position, rotation, local scale) in parallel over the config's
// duration.
//
// The fluent setters return a copy of the builder. SetConfig, SetTarget and
// SetSnapshot change the builder's own fields; the others write into the
// referenced config, so everyone sharing that config sees the change.
class SnapshotTweenBuilder {
public:
    // With a fresh config holding the defaults.
    SnapshotTweenBuilder(host::Ref<host::Transform> target, Snapshotting::Snapshot snapshot);
    // With a fresh config holding the defaults and the given duration.
    SnapshotTweenBuilder(host::Ref<host::Transform> target, Snapshotting::Snapshot snapshot, float duration);
    // With the given config itself (shared, not copied); a null config
    // counts as a fresh one with the defaults.
    SnapshotTweenBuilder(host::Ref<host::Transform> target, Snapshotting::Snapshot snapshot,
                         std::shared_ptr<SnapshotTweenConfig> config);

    const host::Ref<host::Transform>& Target() const { return target_; }
    const Snapshotting::Snapshot& Snapshot() const { return snapshot_; }
    const std::shared_ptr<SnapshotTweenConfig>& Config() const { return config_; }

    SnapshotTweenBuilder SetConfig(std::shared_ptr<SnapshotTweenConfig> config);
    SnapshotTweenBuilder SetTarget(host::Ref<host::Transform> target);
    SnapshotTweenBuilder SetSnapshot(const Snapshotting::Snapshot& snapshot);

    SnapshotTweenBuilder SetDuration(float duration);
    SnapshotTweenBuilder SetPositionTweenEnabled(bool enabled);
    SnapshotTweenBuilder SetPositionSpace(CoordinateSpace space);
    SnapshotTweenBuilder SetPositionEase(host::Ease ease);
    SnapshotTweenBuilder SetPositionSnapping(bool snapping);
    SnapshotTweenBuilder SetRotationTweenEnabled(bool enabled);
    SnapshotTweenBuilder SetRotationSpace(CoordinateSpace space);
    SnapshotTweenBuilder SetRotationEase(host::Ease ease);
    SnapshotTweenBuilder SetLocalScaleTweenEnabled(bool enabled);
    SnapshotTweenBuilder SetLocalScaleEase(host::Ease ease);
    SnapshotTweenBuilder SetAllEase(host::Ease ease);
    SnapshotTweenBuilder SetAllSpace(CoordinateSpace space);
    SnapshotTweenBuilder SetAllTweensEnabled(bool enabled);

    // A new sequence, targeted at the transform (so KillAll on it finds the
    // sequence), with each enabled channel joined at its start; empty when
    // no channel is enabled. It plays as new sequences do. A target that was
    // never set throws host::HostError; a destroyed one gives a sequence
    // with no channels, which the tween manager drops.
    host::Sequence Build() const;

private:
    host::Ref<host::Transform> target_;
    Snapshotting::Snapshot snapshot_;
    std::shared_ptr<SnapshotTweenConfig> config_;
};

}  // namespace Lumfield::Ostrel::Common::Snapshotting
