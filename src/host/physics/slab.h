#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "host/math.h"

namespace host::detail {

// A ray prepared for many slab tests. On an axis where the direction is +1
// or -1 (a slide's ray), dividing by it is multiplying by it, which costs far
// less and rounds the same.
struct SlabRay {
    Vec3 origin;
    Vec3 direction;
    bool unitAxis[3];
    // The one axis the ray runs along, when it is parallel to an axis
    // (direction +1 or -1 there, 0 on the others); -1 otherwise.
    int along = -1;

    SlabRay(Vec3 o, Vec3 d) : origin(o), direction(d) {
        int moving = 0;
        for (int axis = 0; axis < 3; ++axis) {
            unitAxis[axis] = d[axis] == 1.0f || d[axis] == -1.0f;
            if (d[axis] != 0.0f) ++moving;
        }
        for (int axis = 0; axis < 3; ++axis)
            if (moving == 1 && unitAxis[axis]) along = axis;
    }
};

// The axis a direction (x, y, z) lies along, or -1: one component not zero,
// whose square is a normal float. Made of unit length by dividing it by
// glm::length, such a direction is exactly +1 or -1 there and keeps its zeros
// (with their signs) on the others, without the square root and divisions:
// sqrt(a * a) is |a| exactly while a * a neither overflows nor is subnormal.
[[gnu::always_inline]] inline int AxisOf(float x, float y, float z) {
    const int moving = (x != 0.0f) + (y != 0.0f) + (z != 0.0f);
    if (moving != 1) return -1;
    const int axis = x != 0.0f ? 0 : (y != 0.0f ? 1 : 2);
    const float a = axis == 0 ? x : (axis == 1 ? y : z);
    const float square = a * a;
    if (!(square >= std::numeric_limits<float>::min() && square <= std::numeric_limits<float>::max())) return -1;
    return axis;
}

// The general test below on a ray along an axis, with the steps that cannot
// change its outcome left out: the same result, bit for bit.
template <int Along>
[[gnu::always_inline]] inline std::optional<float> AxisSlabEntry(const SlabRay& ray, Vec3 lo, Vec3 hi,
                                                               float maxDistance) {
    constexpr int b = (Along + 1) % 3;
    constexpr int c = (Along + 2) % 3;
    const Vec3 o = ray.origin;
    if (o[b] < lo[b] || o[b] > hi[b] || o[c] < lo[c] || o[c] > hi[c]) return std::nullopt;
    const float d = ray.direction[Along];
    float t0 = (lo[Along] - o[Along]) * d;
    float t1 = (hi[Along] - o[Along]) * d;
    if (t0 > t1) std::swap(t0, t1);
    const float enter = std::max(-INFINITY, t0);
    if (enter > std::min(INFINITY, t1)) return std::nullopt;
    if (enter < 0.0f || enter > maxDistance) return std::nullopt;
    return enter;
}

// The same again for a finite box (lo <= hi) and a ray whose direction on
// the axis is known to be +1 (Positive) or -1: the slab along the ray then
// can neither be empty nor turned around, and the entry is its near face.
// True with the entry distance in `enter` when the ray enters the box.
template <int Along, bool Positive>
[[gnu::always_inline]] inline bool FiniteAxisSlabEntry(const SlabRay& ray, Vec3 lo, Vec3 hi, float maxDistance,
                                                      float& enter) {
    constexpr int b = (Along + 1) % 3;
    constexpr int c = (Along + 2) % 3;
    const Vec3 o = ray.origin;
    if (o[b] < lo[b] || o[b] > hi[b] || o[c] < lo[c] || o[c] > hi[c]) return false;
    enter = Positive ? lo[Along] - o[Along] : -(hi[Along] - o[Along]);
    return enter >= 0.0f && enter <= maxDistance;
}

[[gnu::always_inline]] inline std::optional<float> SlabEntry(const SlabRay& ray, Vec3 lo, Vec3 hi, float maxDistance) {
    switch (ray.along) {
        case 0: return AxisSlabEntry<0>(ray, lo, hi, maxDistance);
        case 1: return AxisSlabEntry<1>(ray, lo, hi, maxDistance);
        case 2: return AxisSlabEntry<2>(ray, lo, hi, maxDistance);
        default: break;
    }
    float enter = -INFINITY;
    float exit = INFINITY;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = ray.origin[axis];
        const float d = ray.direction[axis];
        if (d == 0.0f) {
            if (o < lo[axis] || o > hi[axis]) return std::nullopt;
            continue;
        }
        float t0 = ray.unitAxis[axis] ? (lo[axis] - o) * d : (lo[axis] - o) / d;
        float t1 = ray.unitAxis[axis] ? (hi[axis] - o) * d : (hi[axis] - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
        if (enter > exit) return std::nullopt;
    }
    if (enter < 0.0f || enter > maxDistance) return std::nullopt;
    return enter;
}

// The parameter at which a ray (origin, direction) enters the box lo..hi, by
// slabs; nothing when it misses, starts inside, or enters beyond maxDistance.
[[gnu::always_inline]] inline std::optional<float> SlabEntry(Vec3 origin, Vec3 direction, Vec3 lo, Vec3 hi,
                                                           float maxDistance) {
    return SlabEntry(SlabRay(origin, direction), lo, hi, maxDistance);
}

}  // namespace host::detail
