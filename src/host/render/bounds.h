#pragma once

#include "host/math.h"

namespace host {

// An axis-aligned box: a centre and half its size on each axis.
struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};

    static Bounds FromMinMax(Vec3 min, Vec3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }

    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    Vec3 Size() const { return extents * 2.0f; }

    // Grows the box to hold the point.
    void Encapsulate(Vec3 point) { *this = FromMinMax(glm::min(Min(), point), glm::max(Max(), point)); }
    bool Contains(Vec3 point) const {
        return glm::all(glm::lessThanEqual(Min(), point)) && glm::all(glm::lessThanEqual(point, Max()));
    }
    // True when the boxes share some volume; boxes that only touch (cubes on
    // neighbouring grid cells) do not overlap.
    bool Overlaps(const Bounds& other) const {
        return glm::all(glm::lessThan(Min(), other.Max())) && glm::all(glm::lessThan(other.Min(), Max()));
    }
    // The axis-aligned box around this box carried through `matrix`.
    Bounds Transformed(const Mat4& matrix) const {
        const Vec3 c(matrix * Vec4(center, 1.0f));
        const glm::mat3 m(matrix);
        // Each world half-extent is the sum of the absolute projections.
        const Vec3 e = glm::abs(m[0]) * extents.x + glm::abs(m[1]) * extents.y + glm::abs(m[2]) * extents.z;
        return {c, e};
    }
    bool operator==(const Bounds&) const = default;
};

}  // namespace host
