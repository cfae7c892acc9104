/*
 * Applies snapshots to transforms in three ways: at once, as a partial step towards the snapshot,
 * or as a tween over a duration. The immediate setters forward to Snapshot's own methods, and the
 * interpolating ones hand the snapshot's position, rotation or scale to the transform helpers in
 * Utility::Extensions. The tween functions start from the manager of the target's own host and
 * return a handle, while the DOOrient overloads return a builder for the whole pose. Where a space
 * is given, it selects the local or world variant, and scale is handled as local scale whenever it
 * is written.
 */
#include "framework/utility/snapshot_extensions.h"

#include <string>

#include "framework/utility/argument_errors.h"
#include "framework/utility/transform_extensions.h"
#include "host/host.h"
#include "host/scene/transform.h"

namespace Lumfield::Ostrel::Common::Snapshotting::SnapshotExtensions {

namespace {

// Shared by the switches below, each of which calls it after its last case; being noreturn, it
// lets them end without a return value.
[[noreturn]] void SpaceOutOfRange(CoordinateSpace space) {
    Utility::ThrowArgumentOutOfRange("space", std::to_string(static_cast<int>(space)));
}

// The manager is reached through the target's owner, so a tween belongs to the host that the
// transform lives in and not to a global one.
host::TweenManager& TweensOf(host::Transform& transform) { return transform.Owner().GetHost().Tweens(); }

}  // namespace

Snapshot TakeSnapshot(const host::Transform& transform, CoordinateSpace positionGetSpace,
                      CoordinateSpace rotationGetSpace, CoordinateSpace scaleGetSpace) {
    return Snapshot(transform, positionGetSpace, rotationGetSpace, scaleGetSpace);
}
// One space serves position and rotation; getLocalScale can still force the scale to be read
// locally.
Snapshot TakeSnapshot(const host::Transform& transform, CoordinateSpace getSpace, bool getLocalScale) {
    return Snapshot(transform, getSpace, getLocalScale);
}

// One setSpace covers both position and rotation; the overload below takes a space for each. The
// three flags leave a part of the transform untouched when false.
void SetFromSnapshot(host::Transform& transform, const Snapshot& snapshot, CoordinateSpace setSpace, bool setPosition,
                     bool setRotation, bool setLocalScale) {
    snapshot.SetTransform(transform, setSpace, setPosition, setRotation, setLocalScale);
}
void SetFromSnapshot(host::Transform& transform, const Snapshot& snapshot, bool setPosition,
                     CoordinateSpace positionSetSpace, bool setRotation, CoordinateSpace rotationSetSpace,
                     bool setLocalScale) {
    snapshot.SetTransform(transform, setPosition, positionSetSpace, setRotation, rotationSetSpace, setLocalScale);
}
void SetPositionFromSnapshot(host::Transform& transform, const Snapshot& snapshot, CoordinateSpace setSpace) {
    snapshot.SetTransformPosition(transform, setSpace);
}
void SetRotationFromSnapshot(host::Transform& transform, const Snapshot& snapshot, CoordinateSpace setSpace) {
    snapshot.SetTransformRotation(transform, setSpace);
}
void SetLocalScaleFromSnapshot(host::Transform& transform, const Snapshot& snapshot) {
    snapshot.SetTransformLocalScale(transform);
}

// Passes t on as given, without the clamp that Snapshot::Lerp applies, so its treatment outside
// [0, 1] is up to the helper. The helper is named in full because the unqualified name would find
// the snapshot overload in this namespace.
host::Vec3 LerpPosition(host::Transform& transform, const Snapshot& target, float t, CoordinateSpace space) {
    switch (space) {
        case CoordinateSpace::Self: return Utility::Extensions::LerpLocalPosition(transform, target.Position(), t);
        case CoordinateSpace::World: return Utility::Extensions::LerpPosition(transform, target.Position(), t);
    }
    SpaceOutOfRange(space);
}

// Local or world rotation is chosen as in LerpPosition, and the helper's result is handed back to
// the caller.
host::Quat SlerpRotation(host::Transform& transform, const Snapshot& target, float t, CoordinateSpace space) {
    switch (space) {
        case CoordinateSpace::Self: return Utility::Extensions::SlerpLocalRotation(transform, target.Rotation(), t);
        case CoordinateSpace::World: return Utility::Extensions::SlerpRotation(transform, target.Rotation(), t);
    }
    SpaceOutOfRange(space);
}

// Takes no space, since only the local scale is interpolated.
host::Vec3 LerpLocalScale(host::Transform& transform, const Snapshot& target, float t) {
    return Utility::Extensions::LerpLocalScale(transform, target.Scale(), t);
}

// Repeats the single space for position and rotation and leaves the work to the overload below.
void Lerp(host::Transform& transform, const Snapshot& target, float t, CoordinateSpace space, bool lerpPosition,
          bool slerpRotation, bool lerpLocalScale) {
    Lerp(transform, target, t, lerpPosition, space, slerpRotation, space, lerpLocalScale);
}

// Runs the enabled parts in the order position, rotation, scale and drops their return values. A
// space is examined only when its part is enabled, so an invalid rotationSpace throws after the
// position step has already run.
void Lerp(host::Transform& transform, const Snapshot& target, float t, bool lerpPosition, CoordinateSpace positionSpace,
          bool slerpRotation, CoordinateSpace rotationSpace, bool lerpLocalScale) {
    if (lerpPosition) LerpPosition(transform, target, t, positionSpace);
    if (slerpRotation) SlerpRotation(transform, target, t, rotationSpace);
    if (lerpLocalScale) LerpLocalScale(transform, target, t);
}

// The end position is taken from the snapshot at the call and treated as a world position,
// whichever space it was captured in. Snapping is set on the new handle before it is returned.
host::TweenHandle DOMove(host::Transform& target, const Snapshot& snapshot, float duration, bool snapping) {
    return TweensOf(target).TweenPosition(&target, snapshot.Position(), duration).SetSnapping(snapping);
}
// The same steps as DOMove, but the snapshot's position is treated as local to the parent, so it
// suits a snapshot taken in Self space.
host::TweenHandle DOLocalMove(host::Transform& target, const Snapshot& snapshot, float duration, bool snapping) {
    return TweensOf(target).TweenLocalPosition(&target, snapshot.Position(), duration).SetSnapping(snapping);
}
// Picks between the two moves above. An invalid space throws before any tween has been created.
host::TweenHandle DOOrientPosition(host::Transform& target, const Snapshot& snapshot, CoordinateSpace space,
                                   float duration, bool snapping) {
    switch (space) {
        case CoordinateSpace::Self: return DOLocalMove(target, snapshot, duration, snapping);
        case CoordinateSpace::World: return DOMove(target, snapshot, duration, snapping);
    }
    SpaceOutOfRange(space);
}

// Tweens towards the snapshot's quaternion itself, with no detour through Euler angles, and reads
// it as a world rotation.
host::TweenHandle DORotateQuaternion(host::Transform& target, const Snapshot& snapshot, float duration) {
    return TweensOf(target).TweenRotation(&target, snapshot.Rotation(), duration);
}
host::TweenHandle DOLocalRotateQuaternion(host::Transform& target, const Snapshot& snapshot, float duration) {
    return TweensOf(target).TweenLocalRotation(&target, snapshot.Rotation(), duration);
}
// The rotation counterpart of DOOrientPosition; it has no snapping flag because the rotation
// tweens take none.
host::TweenHandle DOOrientRotation(host::Transform& target, const Snapshot& snapshot, CoordinateSpace space,
                                   float duration) {
    switch (space) {
        case CoordinateSpace::Self: return DOLocalRotateQuaternion(target, snapshot, duration);
        case CoordinateSpace::World: return DORotateQuaternion(target, snapshot, duration);
    }
    SpaceOutOfRange(space);
}

// The target value goes to the local scale even when the snapshot holds a world scale.
host::TweenHandle DOScale(host::Transform& target, const Snapshot& snapshot, float duration) {
    return TweensOf(target).TweenLocalScale(&target, snapshot.Scale(), duration);
}
// Gives scale a name that matches DOOrientPosition and DOOrientRotation; with a single kind of
// scale tween there is no space to choose.
host::TweenHandle DOOrientScale(host::Transform& target, const Snapshot& snapshot, float duration) {
    return DOScale(target, snapshot, duration);
}

// Returns a builder and not a tween handle, so the caller goes on from the builder. It receives a
// pointer to the target, whereas the duration and config are supplied only by the next two
// overloads.
SnapshotTweenBuilder DOOrient(host::Transform& target, const Snapshot& snapshot) {
    return SnapshotTweenBuilder(&target, snapshot);
}
SnapshotTweenBuilder DOOrient(host::Transform& target, const Snapshot& snapshot, float duration) {
    return SnapshotTweenBuilder(&target, snapshot, duration);
}
SnapshotTweenBuilder DOOrient(host::Transform& target, const Snapshot& snapshot,
                              std::shared_ptr<SnapshotTweenConfig> config) {
    // The config pointer arrives by value, so moving it hands that share of ownership on without
    // another change to the reference count.
    return SnapshotTweenBuilder(&target, snapshot, std::move(config));
}

}  // namespace Lumfield::Ostrel::Common::Snapshotting::SnapshotExtensions
