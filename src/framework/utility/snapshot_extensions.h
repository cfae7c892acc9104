#pragma once

#include <memory>

#include "framework/utility/snapshot.h"
#include "framework/utility/snapshot_tween_builder.h"
#include "host/math.h"
#include "host/tweens/tween.h"

namespace host {
class Transform;
}

// Snapshot operations from the transform's side.
namespace Lumfield::Ostrel::Common::Snapshotting::SnapshotExtensions {

// The matching Snapshot constructors.
Snapshot TakeSnapshot(const host::Transform& transform, CoordinateSpace positionGetSpace,
                      CoordinateSpace rotationGetSpace, CoordinateSpace scaleGetSpace);
Snapshot TakeSnapshot(const host::Transform& transform, CoordinateSpace getSpace, bool getLocalScale);

// The matching Snapshot::SetTransform... operations.
void SetFromSnapshot(host::Transform& transform, const Snapshot& snapshot, CoordinateSpace setSpace, bool setPosition,
                     bool setRotation, bool setLocalScale);
void SetFromSnapshot(host::Transform& transform, const Snapshot& snapshot, bool setPosition,
                     CoordinateSpace positionSetSpace, bool setRotation, CoordinateSpace rotationSetSpace,
                     bool setLocalScale);
void SetPositionFromSnapshot(host::Transform& transform, const Snapshot& snapshot, CoordinateSpace setSpace);
void SetRotationFromSnapshot(host::Transform& transform, const Snapshot& snapshot, CoordinateSpace setSpace);
void SetLocalScaleFromSnapshot(host::Transform& transform, const Snapshot& snapshot);

// Moves the local (Self) or world position part-way to the snapshot's, t
// clamped to [0, 1]; returns the new position. Any other space throws
// ArgumentOutOfRangeError for "space".
host::Vec3 LerpPosition(host::Transform& transform, const Snapshot& target, float t, CoordinateSpace space);
// The same for the rotation, spherically; returns the new rotation.
host::Quat SlerpRotation(host::Transform& transform, const Snapshot& target, float t, CoordinateSpace space);
host::Vec3 LerpLocalScale(host::Transform& transform, const Snapshot& target, float t);
// Position, then rotation, then local scale, each when asked.
void Lerp(host::Transform& transform, const Snapshot& target, float t, CoordinateSpace space, bool lerpPosition,
          bool slerpRotation, bool lerpLocalScale);
void Lerp(host::Transform& transform, const Snapshot& target, float t, bool lerpPosition, CoordinateSpace positionSpace,
          bool slerpRotation, CoordinateSpace rotationSpace, bool lerpLocalScale);

// Tweens (made by the transform's host) of the world or local position to
// the snapshot's; `snapping` rounds the tweened values to whole numbers.
host::TweenHandle DOMove(host::Transform& target, const Snapshot& snapshot, float duration, bool snapping = false);
host::TweenHandle DOLocalMove(host::Transform& target, const Snapshot& snapshot, float duration, bool snapping = false);
// DOLocalMove for Self, DOMove for World; any other space throws
// ArgumentOutOfRangeError for "space".
host::TweenHandle DOOrientPosition(host::Transform& target, const Snapshot& snapshot, CoordinateSpace space,
                                   float duration, bool snapping = false);
host::TweenHandle DORotateQuaternion(host::Transform& target, const Snapshot& snapshot, float duration);
host::TweenHandle DOLocalRotateQuaternion(host::Transform& target, const Snapshot& snapshot, float duration);
host::TweenHandle DOOrientRotation(host::Transform& target, const Snapshot& snapshot, CoordinateSpace space,
                                   float duration);
// Both tween the local scale.
host::TweenHandle DOScale(host::Transform& target, const Snapshot& snapshot, float duration);
host::TweenHandle DOOrientScale(host::Transform& target, const Snapshot& snapshot, float duration);

// Builders made by the matching SnapshotTweenBuilder constructors.
SnapshotTweenBuilder DOOrient(host::Transform& target, const Snapshot& snapshot);
SnapshotTweenBuilder DOOrient(host::Transform& target, const Snapshot& snapshot, float duration);
SnapshotTweenBuilder DOOrient(host::Transform& target, const Snapshot& snapshot,
                              std::shared_ptr<SnapshotTweenConfig> config);

}  // namespace Lumfield::Ostrel::Common::Snapshotting::SnapshotExtensions
