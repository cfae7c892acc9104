/*
 * Turns a target, a snapshot and a shared config into one sequence of parallel tweens. The
 * constructors end in the one that takes a config, and SetConfig applies the same null
 * replacement, so the forwarding setters and Build dereference config_ without a check. A setter
 * changes this builder first and then returns a copy, which has its own target and snapshot but
 * still shares the config. Build only reads these fields, so one builder can make several
 * sequences.
 */
#include "framework/utility/snapshot_tween_builder.h"

#include "framework/utility/snapshot_extensions.h"
#include "host/core/errors.h"
#include "host/host.h"

namespace Lumfield::Ostrel::Common::Snapshotting {

SnapshotTweenBuilder::SnapshotTweenBuilder(host::Ref<host::Transform> target, Snapshotting::Snapshot snapshot)
    : SnapshotTweenBuilder(std::move(target), snapshot, std::make_shared<SnapshotTweenConfig>()) {}

SnapshotTweenBuilder::SnapshotTweenBuilder(host::Ref<host::Transform> target, Snapshotting::Snapshot snapshot,
                                           float duration)
    : SnapshotTweenBuilder(std::move(target), snapshot) {
    // Writes into the config the delegated constructor has just made, so no other holder is
    // affected.
    config_->SetDuration(duration);
}

SnapshotTweenBuilder::SnapshotTweenBuilder(host::Ref<host::Transform> target, Snapshotting::Snapshot snapshot,
                                           std::shared_ptr<SnapshotTweenConfig> config)
    : target_(std::move(target)), snapshot_(snapshot), config_(SnapshotTweenConfig::OrDefaults(std::move(config))) {}

SnapshotTweenBuilder SnapshotTweenBuilder::SetConfig(std::shared_ptr<SnapshotTweenConfig> config) {
    config_ = SnapshotTweenConfig::OrDefaults(std::move(config));
    return *this;
}
SnapshotTweenBuilder SnapshotTweenBuilder::SetTarget(host::Ref<host::Transform> target) {
    target_ = std::move(target);
    return *this;
}
SnapshotTweenBuilder SnapshotTweenBuilder::SetSnapshot(const Snapshotting::Snapshot& snapshot) {
    snapshot_ = snapshot;
    return *this;
}

// Each generated setter hands the value to the config setter of the same name, so builders sharing
// that config pick it up at their next Build.
#define NC_SNAPSHOT_BUILDER_FORWARD(Setter, Type)                      \
    SnapshotTweenBuilder SnapshotTweenBuilder::Setter(Type value) {   \
        config_->Setter(value);                                       \
        return *this;                                                 \
    }
NC_SNAPSHOT_BUILDER_FORWARD(SetDuration, float)
NC_SNAPSHOT_BUILDER_FORWARD(SetPositionTweenEnabled, bool)
NC_SNAPSHOT_BUILDER_FORWARD(SetPositionSpace, CoordinateSpace)
NC_SNAPSHOT_BUILDER_FORWARD(SetPositionEase, host::Ease)
NC_SNAPSHOT_BUILDER_FORWARD(SetPositionSnapping, bool)
NC_SNAPSHOT_BUILDER_FORWARD(SetRotationTweenEnabled, bool)
NC_SNAPSHOT_BUILDER_FORWARD(SetRotationSpace, CoordinateSpace)
NC_SNAPSHOT_BUILDER_FORWARD(SetRotationEase, host::Ease)
NC_SNAPSHOT_BUILDER_FORWARD(SetLocalScaleTweenEnabled, bool)
NC_SNAPSHOT_BUILDER_FORWARD(SetLocalScaleEase, host::Ease)
NC_SNAPSHOT_BUILDER_FORWARD(SetAllEase, host::Ease)
NC_SNAPSHOT_BUILDER_FORWARD(SetAllSpace, CoordinateSpace)
NC_SNAPSHOT_BUILDER_FORWARD(SetAllTweensEnabled, bool)
#undef NC_SNAPSHOT_BUILDER_FORWARD

host::Sequence SnapshotTweenBuilder::Build() const {
    if (target_.IsNull()) throw host::HostError("SnapshotTweenBuilder.Build: the target transform was never set");
    host::Transform* transform = target_.Get();
    // A destroyed target has no owner to ask for its host, so the current host makes the sequence
    // instead.
    host::Host& host = transform ? transform->Owner().GetHost() : host::Host::Current();
    host::Sequence sequence = host.Tweens().CreateSequence();
    sequence.SetTarget(target_);
    // The channels below dereference the transform, so a destroyed target leaves here with its
    // sequence still empty.
    if (!transform) return sequence;

    const SnapshotTweenConfig& config = *config_;
    // Joined tweens start together and share one duration: three channels with a duration of 2
    // last 2 seconds, not 6. The position space must be Self or World here, or DOOrientPosition
    // throws; it is not looked at while the channel is off.
    if (config.PositionTweenEnabled())
        sequence.Join(SnapshotExtensions::DOOrientPosition(*transform, snapshot_, config.PositionSpace(),
                                                           config.Duration(), config.PositionSnapping())
                          .SetEase(config.PositionEase()));
    if (config.RotationTweenEnabled())
        sequence.Join(
            SnapshotExtensions::DOOrientRotation(*transform, snapshot_, config.RotationSpace(), config.Duration())
                .SetEase(config.RotationEase()));
    if (config.LocalScaleTweenEnabled())
        sequence.Join(SnapshotExtensions::DOOrientScale(*transform, snapshot_, config.Duration())
                          .SetEase(config.LocalScaleEase()));
    return sequence;
}

}  // namespace Lumfield::Ostrel::Common::Snapshotting
