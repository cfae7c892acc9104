#pragma once

// The host's vector types. glm gives us the arithmetic; these names are what
// the rest of the code spells.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace host {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline Quat IdentityRotation() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

// Rotation from Euler angles in degrees, applied z, then x, then y.
Quat EulerDegrees(Vec3 degrees);
Vec3 ToEulerDegrees(const Quat& rotation);

}  // namespace host
