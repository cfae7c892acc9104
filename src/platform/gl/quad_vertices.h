#pragma once

#include <cstdint>
#include <vector>

#include "host/math.h"
#include "host/render/color.h"

namespace platform::gl {

// A corner of a quad of the text and widget pass: position, atlas
// coordinate, colour and whether the atlas holds a distance field there
// (text) or the solid block (rectangles).
struct QuadVertex {
    float x, y, z;
    float u, v;
    std::uint8_t r, g, b, a;
    float distanceField;
};

// Two triangles per quad, six vertices each (no index buffer to keep in step).
class QuadList {
public:
    // Corners counter-clockwise from the bottom left; uv given for the top
    // left and bottom right.
    void Add(const host::Vec3 (&corners)[4], host::Vec2 uvTopLeft, host::Vec2 uvBottomRight, host::Color color,
             bool distanceField);
    // A rectangle in the z = 0 plane.
    void AddRect(host::Vec2 min, host::Vec2 max, host::Vec2 uvTopLeft, host::Vec2 uvBottomRight, host::Color color,
                 bool distanceField);

    // Quads made before (six vertices each), as they are.
    void Append(const std::vector<QuadVertex>& vertices) {
        vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    }

    const std::vector<QuadVertex>& Vertices() const { return vertices_; }
    std::size_t QuadCount() const { return vertices_.size() / 6; }
    bool Empty() const { return vertices_.empty(); }
    void Clear() { vertices_.clear(); }

private:
    std::vector<QuadVertex> vertices_;
};

}  // namespace platform::gl
