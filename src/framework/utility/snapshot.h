#pragma once

#include <any>
#include <cstdint>
#include <iosfwd>
#include <locale>
#include <string>
#include <string_view>

#include "framework/utility/coordinate_space.h"
#include "host/math.h"

namespace host {
class Transform;
class TypeDescription;
}  // namespace host

namespace Lumfield::Ostrel::Common::Snapshotting {

// A pose of a transform: position, rotation and scale, each taken in the
// space the constructor was asked for. Immutable once made; only a whole
// new value can replace it.
//
// == is the approximate equality (ApproxEquals), not the exact Equals.
class Snapshot {
public:
    // Authored as a plain value: "Position", "Rotation", "Scale".
    static const host::TypeDescription& Describe();

    // The origin, no rotation, unit scale.
    Snapshot() = default;
    Snapshot(host::Vec3 position, host::Quat rotation, host::Vec3 scale)
        : position_(position), rotation_(rotation), scale_(scale) {}
    Snapshot(const Snapshot& source) = default;
    Snapshot& operator=(const Snapshot& source) = default;
    // Local values for Self, world values for World (the world scale is the
    // host's lossy scale), read in the order position, rotation, scale. Any
    // other space throws ArgumentOutOfRangeError naming the parameter.
    Snapshot(const host::Transform& transform, CoordinateSpace positionGetSpace, CoordinateSpace rotationGetSpace,
             CoordinateSpace scaleGetSpace);
    // Position and rotation in getSpace; scale local when getLocalScale,
    // else in getSpace.
    Snapshot(const host::Transform& transform, CoordinateSpace getSpace, bool getLocalScale);

    host::Vec3 Position() const { return position_; }
    host::Quat Rotation() const { return rotation_; }
    host::Vec3 Scale() const { return scale_; }

    // Position and scale interpolated linearly, rotation spherically, with t
    // clamped to [0, 1]: t <= 0 gives a's values and t >= 1 b's.
    static Snapshot Lerp(const Snapshot& a, const Snapshot& b, float t);
    Snapshot LerpTowards(const Snapshot& other, float t) const { return Lerp(*this, other, t); }

    Snapshot WithPosition(host::Vec3 position) const { return {position, rotation_, scale_}; }
    Snapshot WithRotation(host::Quat rotation) const { return {position_, rotation, scale_}; }
    Snapshot WithScale(host::Vec3 scale) const { return {position_, rotation_, scale}; }

    // Puts the transform into this pose: position, then rotation, then
    // local scale, each when asked. Scale is always written as local scale.
    void SetTransform(host::Transform& transform, CoordinateSpace setSpace, bool setPosition, bool setRotation,
                      bool setLocalScale) const;
    void SetTransform(host::Transform& transform, bool setPosition, CoordinateSpace positionSetSpace, bool setRotation,
                      CoordinateSpace rotationSetSpace, bool setLocalScale) const;
    // Any space but World and Self throws ArgumentOutOfRangeError.
    void SetTransformPosition(host::Transform& transform, CoordinateSpace setSpace) const;
    void SetTransformRotation(host::Transform& transform, CoordinateSpace setSpace) const;
    void SetTransformLocalScale(host::Transform& transform) const;

    // Positions and scales closer than 0.00001 (squared distance below
    // 9.99999944e-11) and rotations whose dot product exceeds 0.999999. A
    // quaternion and its negation are not approximately equal.
    bool ApproxEquals(const Snapshot& other) const;
    // False unless `other` holds a Snapshot.
    bool ApproxEquals(const std::any& other) const;
    // Every component equal (two NaN rotation components count as equal).
    bool Equals(const Snapshot& other) const;
    bool Equals(const std::any& other) const;
    // Stable across runs: built from the components' bit patterns.
    std::int32_t GetHashCode() const;

    bool operator==(const Snapshot& other) const { return ApproxEquals(other); }

    // "Snapshot[ P: (x, y, z) | R: (x, y, z, w) | S: (x, y, z) ]", each
    // component in a standard numeric format (Utility::FormatNumber; "F1"
    // when empty), with the locale's separators (the invariant ones when
    // none is given).
    std::string ToString() const { return ToString("F1"); }
    std::string ToString(std::string_view format) const { return ToString(format, std::locale::classic()); }
    std::string ToString(std::string_view format, const std::locale& formatProvider) const;

    // A copy, held as any value.
    std::any Clone() const { return *this; }

private:
    host::Vec3 position_{0.0f};
    host::Quat rotation_ = host::IdentityRotation();
    host::Vec3 scale_{1.0f};
};

std::ostream& operator<<(std::ostream& out, const Snapshot& snapshot);

}  // namespace Lumfield::Ostrel::Common::Snapshotting
