/*
 * Captures a transform's position, rotation and scale as a value that can be blended, compared,
 * hashed, printed and written back to a transform. Reading and writing choose local or world space
 * per part, except that scale is written only as local scale. The snapshot does not record which
 * space it was read in, so the caller must pass matching spaces when restoring. Exact equality and
 * the hash belong together and must change together, while approximate equality stands apart from
 * both.
 */
#include "framework/utility/snapshot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "framework/utility/argument_errors.h"
#include "framework/utility/numeric_format.h"
#include "host/assets/describe.h"
#include "host/scene/transform.h"
#include "host/std_compat.h"

namespace Lumfield::Ostrel::Common::Snapshotting {

namespace {

// Handles an enum value outside the named spaces, such as one cast from an integer, and reports it
// as a number. Being [[noreturn]], it lets the value-returning readers end with this call after
// their switch.
[[noreturn]] void SpaceOutOfRange(std::string_view paramName, CoordinateSpace space) {
    Utility::ThrowArgumentOutOfRange(paramName, std::to_string(static_cast<int>(space)));
}

host::Vec3 ReadPosition(const host::Transform& transform, CoordinateSpace space) {
    switch (space) {
        case CoordinateSpace::Self: return transform.LocalPosition();
        case CoordinateSpace::World: return transform.Position();
    }
    SpaceOutOfRange("positionGetSpace", space);
}

host::Quat ReadRotation(const host::Transform& transform, CoordinateSpace space) {
    switch (space) {
        case CoordinateSpace::Self: return transform.LocalRotation();
        case CoordinateSpace::World: return transform.Rotation();
    }
    SpaceOutOfRange("rotationGetSpace", space);
}

host::Vec3 ReadScale(const host::Transform& transform, CoordinateSpace space) {
    switch (space) {
        case CoordinateSpace::Self: return transform.LocalScale();
        case CoordinateSpace::World: return transform.LossyScale();
    }
    SpaceOutOfRange("scaleGetSpace", space);
}

float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

// A float's bits as a signed integer; both zeros give 0, every NaN the bits
// of positive infinity, so values that compare equal hash alike.
std::int32_t FloatHash(float f) {
    // Negative zero equals zero but has different bits, so it needs this case to hash the same.
    if (f == 0.0f) return 0;
    if (std::isnan(f)) f = std::numeric_limits<float>::infinity();
    return host::compat::BitCast<std::int32_t>(f);
}

// Left shifts and products wrap, as 32-bit arithmetic does.
std::int32_t ShiftLeft(std::int32_t value, int bits) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << bits);
}
std::int32_t Times397(std::int32_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) * 397u);
}

std::int32_t VectorHash(host::Vec3 v) {
    // The shifts make the axes count differently: (1, 0, 0) gives 0x3F800000, (0, 1, 0) gives
    // 0xFE000000 and (0, 0, 1) gives 0x0FE00000.
    return FloatHash(v.x) ^ ShiftLeft(FloatHash(v.y), 2) ^ (FloatHash(v.z) >> 2);
}

bool SameOrBothNaN(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Compared with squared lengths, which spares a square root; the limit is a distance of about
// 0.00001. A gap of 0.000005 squares to 2.5e-11 and passes, while 0.00002 squares to 4e-10 and
// fails.
constexpr float kSquaredDistanceTolerance = 9.99999944e-11f;
// For unit quaternions the dot product is the cosine of half the angle between them, so this
// allows a difference of roughly 0.16 degrees.
constexpr float kRotationDotThreshold = 0.999999f;

}  // namespace

// The description is built on the first call and shared afterwards, so the returned reference
// stays valid for later callers.
const host::TypeDescription& Snapshot::Describe() {
    static const host::TypeDescription type = host::DescribeType<Snapshot>("Snapshot")
                                                  .Field("Position", &Snapshot::position_)
                                                  .Field("Rotation", &Snapshot::rotation_)
                                                  .Field("Scale", &Snapshot::scale_)
                                                  .Build();
    return type;
}

Snapshot::Snapshot(const host::Transform& transform, CoordinateSpace positionGetSpace,
                   CoordinateSpace rotationGetSpace, CoordinateSpace scaleGetSpace)
    : position_(ReadPosition(transform, positionGetSpace)),
      rotation_(ReadRotation(transform, rotationGetSpace)),
      scale_(ReadScale(transform, scaleGetSpace)) {}

// getLocalScale overrides the space for scale alone. Passing true with World reads world position
// and rotation but local scale, which is the form SetTransformLocalScale writes back.
Snapshot::Snapshot(const host::Transform& transform, CoordinateSpace getSpace, bool getLocalScale)
    : Snapshot(transform, getSpace, getSpace, getLocalScale ? CoordinateSpace::Self : getSpace) {}

// Blends position and scale linearly and rotation along the arc. t is clamped first, so there is
// no extrapolation: from x = 2 to x = 6, t = 0.25 gives 3 and t = 1.5 gives 6.
Snapshot Snapshot::Lerp(const Snapshot& a, const Snapshot& b, float t) {
    const float s = Clamp01(t);
    host::Quat rotation = glm::normalize(glm::slerp(a.rotation_, b.rotation_, s));
    // The ends are exact: the short-path slerp may otherwise land on the
    // negated quaternion of b.
    if (s <= 0.0f) rotation = a.rotation_;
    // Without this, a negated result would have a negative dot product with b, and ApproxEquals
    // against b would fail at the end of a blend.
    if (s >= 1.0f) rotation = b.rotation_;
    return {a.position_ + (b.position_ - a.position_) * s, rotation, a.scale_ + (b.scale_ - a.scale_) * s};
}

void Snapshot::SetTransform(host::Transform& transform, CoordinateSpace setSpace, bool setPosition, bool setRotation,
                            bool setLocalScale) const {
    SetTransform(transform, setPosition, setSpace, setRotation, setSpace, setLocalScale);
}

// Parts whose flag is off keep the transform's present values, and their space argument is not
// checked. A bad rotation space throws only after the position has been written.
void Snapshot::SetTransform(host::Transform& transform, bool setPosition, CoordinateSpace positionSetSpace,
                            bool setRotation, CoordinateSpace rotationSetSpace, bool setLocalScale) const {
    if (setPosition) SetTransformPosition(transform, positionSetSpace);
    if (setRotation) SetTransformRotation(transform, rotationSetSpace);
    if (setLocalScale) SetTransformLocalScale(transform);
}

void Snapshot::SetTransformPosition(host::Transform& transform, CoordinateSpace setSpace) const {
    switch (setSpace) {
        case CoordinateSpace::Self: transform.SetLocalPosition(position_); return;
        case CoordinateSpace::World: transform.SetPosition(position_); return;
    }
    SpaceOutOfRange({}, setSpace);
}

void Snapshot::SetTransformRotation(host::Transform& transform, CoordinateSpace setSpace) const {
    switch (setSpace) {
        case CoordinateSpace::Self: transform.SetLocalRotation(rotation_); return;
        case CoordinateSpace::World: transform.SetRotation(rotation_); return;
    }
    SpaceOutOfRange({}, setSpace);
}

void Snapshot::SetTransformLocalScale(host::Transform& transform) const { transform.SetLocalScale(scale_); }

bool Snapshot::ApproxEquals(const Snapshot& other) const {
    const host::Vec3 positionDelta = position_ - other.position_;
    // Written as a negated less-than so that a NaN distance, for which every comparison is false,
    // counts as different.
    if (!(glm::dot(positionDelta, positionDelta) < kSquaredDistanceTolerance)) return false;
    if (!(glm::dot(rotation_, other.rotation_) > kRotationDotThreshold)) return false;
    const host::Vec3 scaleDelta = scale_ - other.scale_;
    return glm::dot(scaleDelta, scaleDelta) < kSquaredDistanceTolerance;
}

bool Snapshot::ApproxEquals(const std::any& other) const {
    // The pointer form of any_cast gives null for an empty any or another held type instead of
    // throwing, so both compare as unequal.
    const auto* snapshot = std::any_cast<Snapshot>(&other);
    return snapshot && ApproxEquals(*snapshot);
}

// Compares without tolerance. Rotation components that are both NaN count as equal, whereas
// position and scale rely on the vector type's own comparison.
bool Snapshot::Equals(const Snapshot& other) const {
    return position_ == other.position_ && scale_ == other.scale_ && SameOrBothNaN(rotation_.x, other.rotation_.x) &&
           SameOrBothNaN(rotation_.y, other.rotation_.y) && SameOrBothNaN(rotation_.z, other.rotation_.z) &&
           SameOrBothNaN(rotation_.w, other.rotation_.w);
}

bool Snapshot::Equals(const std::any& other) const {
    const auto* snapshot = std::any_cast<Snapshot>(&other);
    return snapshot && Equals(*snapshot);
}

// Snapshots that are Equal must hash alike, which is why FloatHash folds both zeros and all NaNs
// together. Unequal snapshots may still share a hash.
std::int32_t Snapshot::GetHashCode() const {
    const std::int32_t p = VectorHash(position_);
    const std::int32_t s = VectorHash(scale_);
    const std::int32_t r = FloatHash(rotation_.x) ^ ShiftLeft(FloatHash(rotation_.y), 2) ^
                           (FloatHash(rotation_.z) >> 2) ^ (FloatHash(rotation_.w) >> 1);
    // Multiplying between the steps makes the order of the parts matter. With p = 1, r = 2 and s =
    // 3, 397 ^ 2 is 399, times 397 is 158403, and ^ 3 gives 158400.
    return Times397(Times397(p) ^ r) ^ s;
}

std::string Snapshot::ToString(std::string_view format, const std::locale& formatProvider) const {
    // An empty format means one decimal, so 1.25 prints as 1.3. The one format applies to
    // position, rotation and scale alike, and an unsupported one makes FormatNumber throw.
    if (format.empty()) format = "F1";
    const auto number = [&](float value) { return Utility::FormatNumber(value, format, formatProvider); };
    const auto vector = [&](host::Vec3 v) { return "(" + number(v.x) + ", " + number(v.y) + ", " + number(v.z) + ")"; };
    const std::string rotation = "(" + number(rotation_.x) + ", " + number(rotation_.y) + ", " + number(rotation_.z) +
                                 ", " + number(rotation_.w) + ")";
    return "Snapshot[ P: " + vector(position_) + " | R: " + rotation + " | S: " + vector(scale_) + " ]";
}

// The numbers are already text when they reach the stream, so its precision setting has no effect
// and a field width pads the whole text.
std::ostream& operator<<(std::ostream& out, const Snapshot& snapshot) { return out << snapshot.ToString(); }

}  // namespace Lumfield::Ostrel::Common::Snapshotting
