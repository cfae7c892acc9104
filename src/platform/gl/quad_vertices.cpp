/*
 * Expands quads into loose triangle vertices with colours packed into bytes; AddRect builds four
 * flat corners and hands them to Add.
 */
#include "platform/gl/quad_vertices.h"

#include <algorithm>
#include <cmath>

namespace platform::gl {

namespace {
std::uint8_t Channel(float value) {
    // NaN is turned to 0 first, as clamp would pass it on to lround. A value of 0.5 gives 127.5
    // and rounds to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

void QuadList::Add(const host::Vec3 (&corners)[4], host::Vec2 uvTopLeft, host::Vec2 uvBottomRight, host::Color color,
                   bool distanceField) {
    const std::uint8_t r = Channel(color.r), g = Channel(color.g), b = Channel(color.b), a = Channel(color.a);
    // Listed in the order of the corners, so the two bottom ones take their v from uvBottomRight.
    const host::Vec2 uvs[4] = {{uvTopLeft.x, uvBottomRight.y},
                               {uvBottomRight.x, uvBottomRight.y},
                               {uvBottomRight.x, uvTopLeft.y},
                               {uvTopLeft.x, uvTopLeft.y}};
    const float field = distanceField ? 1.0f : 0.0f;
    // The triangles share the diagonal from corner 0 to corner 2 and keep the winding of the
    // corners.
    for (int i : {0, 1, 2, 0, 2, 3}) {
        const host::Vec3& p = corners[i];
        vertices_.push_back({p.x, p.y, p.z, uvs[i].x, uvs[i].y, r, g, b, a, field});
    }
}

void QuadList::AddRect(host::Vec2 min, host::Vec2 max, host::Vec2 uvTopLeft, host::Vec2 uvBottomRight,
                       host::Color color, bool distanceField) {
    const host::Vec3 corners[4] = {{min.x, min.y, 0.0f}, {max.x, min.y, 0.0f}, {max.x, max.y, 0.0f}, {min.x, max.y, 0.0f}};
    Add(corners, uvTopLeft, uvBottomRight, color, distanceField);
}

}  // namespace platform::gl
