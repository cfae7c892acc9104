/*
 * Computes small changes to vectors and colours on copies, so the caller's values stay as they
 * were; only SetColorAlpha writes to an object it is given, and only GetRandomXZUnit needs a
 * current host.
 */
#include "framework/utility/vector_extensions.h"

#include <glm/common.hpp>

#include "host/host.h"
#include "host/ui/graphic.h"

namespace Lumfield::Ostrel::Common::Utility {

namespace Extensions {

host::Vec3 WithX(host::Vec3 vector, float x) { return {x, vector.y, vector.z}; }
host::Vec3 WithY(host::Vec3 vector, float y) { return {vector.x, y, vector.z}; }
host::Vec3 WithZ(host::Vec3 vector, float z) { return {vector.x, vector.y, z}; }
host::Vec2 WithX(host::Vec2 vector, float x) { return {x, vector.y}; }
host::Vec2 WithY(host::Vec2 vector, float y) { return {vector.x, y}; }

host::Vec3 OnlyX(host::Vec3 vector) { return {vector.x, 0.0f, 0.0f}; }
host::Vec3 OnlyY(host::Vec3 vector) { return {0.0f, vector.y, 0.0f}; }
host::Vec3 OnlyZ(host::Vec3 vector) { return {0.0f, 0.0f, vector.z}; }

host::Vec2 ClampNeg1Pos1(host::Vec2 vector) { return Clamp(vector, -1.0f, 1.0f); }
// Expects min <= max in the call; glm defines no result for reversed bounds.
host::Vec2 Clamp(host::Vec2 vector, float min, float max) { return glm::clamp(vector, min, max); }

host::Color WithAlpha(host::Color color, float alpha) { return {color.r, color.g, color.b, alpha}; }

// The whole colour is read, copied with the new alpha and set back.
void SetColorAlpha(host::Image& image, float alpha) { image.SetColor(WithAlpha(image.GetColor(), alpha)); }

}  // namespace Extensions

namespace Vector3Utility {

host::Vec3 Divide(host::Vec3 a, host::Vec3 b) { return a / b; }

host::Vec3 GetRandomXZUnit() {
    // The disc's y becomes the z component, so (0.6, -0.3) gives (0.6, 0, -0.3), flat on the XZ
    // plane.
    const host::Vec2 point = host::Host::Current().Random().InsideUnitCircle();
    return {point.x, 0.0f, point.y};
}

}  // namespace Vector3Utility

}  // namespace Lumfield::Ostrel::Common::Utility
