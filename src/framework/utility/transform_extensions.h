#pragma once

#include <string_view>
#include <vector>

#include "host/math.h"

namespace host {
class Transform;
}

namespace Lumfield::Ostrel::Common::Utility::Extensions {

// One coordinate of the local or world position, keeping the other two.
void SetLocalPosX(host::Transform& transform, float x);
void SetLocalPosY(host::Transform& transform, float y);
void SetLocalPosZ(host::Transform& transform, float z);
void SetWorldPosX(host::Transform& transform, float x);
void SetWorldPosY(host::Transform& transform, float y);
void SetWorldPosZ(host::Transform& transform, float z);

// That local coordinate c becomes MoveTowardsZero(c, delta).
void MoveLocalXTowardsZero(host::Transform& transform, float delta);
void MoveLocalYTowardsZero(host::Transform& transform, float delta);
void MoveLocalZTowardsZero(host::Transform& transform, float delta);

// p becomes p + (target - p) * t with t clamped to [0, 1]; returns the new value.
host::Vec3 LerpPosition(host::Transform& transform, host::Vec3 target, float t);
host::Vec3 LerpLocalPosition(host::Transform& transform, host::Vec3 target, float t);
host::Vec3 LerpLocalScale(host::Transform& transform, host::Vec3 target, float t);
// Spherical interpolation to target at t clamped to [0, 1]; returns the new rotation.
host::Quat SlerpRotation(host::Transform& transform, host::Quat target, float t);
host::Quat SlerpLocalRotation(host::Transform& transform, host::Quat target, float t);

// Position (0, 0, 0) and identity rotation, in world or local space.
void ResetWorldPosRot(host::Transform& transform);
void ResetLocalPosRot(host::Transform& transform);

// Descendants of parent (never parent itself) whose scene object has the
// tag, or the layer number, in depth-first pre-order by child index;
// inactive descendants included.
std::vector<host::Transform*> GetChildsWithTag(const host::Transform& parent, std::string_view tag);
std::vector<host::Transform*> GetChildsWithLayer(const host::Transform& parent, int layer);

}  // namespace Lumfield::Ostrel::Common::Utility::Extensions
