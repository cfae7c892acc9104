/*
 * Converts between Euler angles in degrees and quaternions; angles read back lie in [0, 360), so
 * -30 returns as about 330.
 */
#include "host/math.h"

#include <glm/gtc/matrix_transform.hpp>

namespace host {

Quat EulerDegrees(Vec3 degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

Vec3 ToEulerDegrees(const Quat& rotation) {
    // Inverse of EulerDegrees (Y * X * Z): read the angles off the matrix.
    const glm::mat3 m = glm::mat3_cast(rotation);
    const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y = 0.0f;
    float z = 0.0f;
    // Near x = ±90 degrees, y and z turn about the same axis, so z stays 0 and y takes both: (90,
    // 30, 10) returns as about (90, 20, 0).
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
    }
    Vec3 deg = glm::degrees(Vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        if (deg[i] < 0.0f) deg[i] += 360.0f;
        // A tiny negative angle plus 360 can round to exactly 360, which becomes 0 here.
        if (deg[i] >= 360.0f) deg[i] -= 360.0f;
    }
    return deg;
}

}  // namespace host
