#pragma once

#include <algorithm>
#include <cmath>
#include <span>

#include "host/math.h"
#include "host/render/bounds.h"

namespace NumberCubes::Jelly {

// a + (b - a) * t with t clamped to [0, 1].
inline float Lerp01(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// Where a world height sits in a world box: 0 at its bottom, 1 at its top. A
// box without height has no such scale; its points count as the bottom
// (firm), never as NaN.
inline float HeightFraction(const host::Bounds& box, float y) {
    const float height = box.extents.y * 2.0f;
    if (!(height > 0.0f)) return 0.0f;
    return 1.0f - (box.center.y + box.extents.y - y) / height;
}

// Whether world points can be carried back into the local space of this
// transform (false for a scale of 0 on some axis).
inline bool IsInvertible(const host::Mat4& localToWorld) {
    const float det = glm::determinant(glm::mat3(localToWorld));
    return std::abs(det) > 1e-12f && std::isfinite(det);
}

// One damped spring particle of a jelly mesh: unit stiffness, no mass, no
// time factor (the motion is defined per physics step), pulled towards where
// the undeformed mesh puts its vertex.
class JellyVertex {
public:
    JellyVertex(host::Vec3 originalVertexPosition, host::Vec3 position)
        : originalVertexPosition_(originalVertexPosition), position_(position) {}

    // In the mesh's local space, as the mesh had it at creation.
    host::Vec3 OriginalVertexPosition() const { return originalVertexPosition_; }
    // World space.
    host::Vec3 Position() const { return position_; }
    void SetPosition(host::Vec3 position) { position_ = position; }
    // World units per physics step.
    host::Vec3 Velocity() const { return velocity_; }
    void SetVelocity(host::Vec3 velocity) { velocity_ = velocity; }

    // One physics step towards `target` with damping factor `damp`.
    void Step(host::Vec3 target, float damp) {
        velocity_ = (velocity_ + (target - position_)) * damp;
        position_ += velocity_;
    }

    // Closer to its target than kRestReach and slower than kRestReach a step
    // counts as at rest: placed exactly on the target, stopped. True when the
    // particle is at rest. (The spring alone never quite arrives: rounding
    // can keep it trembling by an ulp for ever.)
    static constexpr float kRestReach = 1e-5f;
    bool SettleOn(host::Vec3 target) {
        if (position_ == target && velocity_ == host::Vec3(0.0f)) return true;
        const host::Vec3 m = glm::max(glm::abs(target - position_), glm::abs(velocity_));
        if (std::max({m.x, m.y, m.z}) >= kRestReach) return false;
        position_ = target;
        velocity_ = host::Vec3(0.0f);
        return true;
    }

private:
    host::Vec3 originalVertexPosition_;
    host::Vec3 position_;
    host::Vec3 velocity_{0.0f};
};

// The damping of a vertex runs from `floor` at the bottom of the object to
// `ceil` at its top, never below `minimum`.
struct DampingProfile {
    float floor = 0.0f;
    float ceil = 0.0f;
    float minimum = 0.0f;

    float At(float heightFraction) const { return std::max(Lerp01(floor, ceil, heightFraction), minimum); }

    // ceil = Lerp01(minCeil, maxCeil, looseness); floor = ceil - Lerp01(minGap, maxGap, firmness).
    static DampingProfile From(float looseness, float firmness, float minCeil, float maxCeil, float minGap,
                               float maxGap, float minimum) {
        const float ceil = Lerp01(minCeil, maxCeil, looseness);
        return {ceil - Lerp01(minGap, maxGap, firmness), ceil, minimum};
    }
};

// Everything one step of a jelly mesh reads besides its particles.
struct JellyStepInput {
    host::Mat4 localToWorld{1.0f};
    host::Mat4 worldToLocal{1.0f};
    host::Bounds worldBounds;
    DampingProfile damping;
};

// How far from its target, and how fast, a particle may still be to count
// as at rest, per world unit of the object's distance from the origin (plus
// one): a hundred thousandth of the shown size, well above what float
// rounding leaves of a settled spring, well below a pixel.
inline constexpr float kRestTolerance = 1e-5f;

// The square of that distance for an object whose world box is `box`.
inline float RestSlackSquared(const host::Bounds& box) {
    const host::Vec3 reach = glm::abs(box.center) + box.extents;
    const float slack = kRestTolerance * (1.0f + std::max(reach.x, std::max(reach.y, reach.z)));
    return slack * slack;
}

// Whether a particle stepped towards `target` is, to the eye, on it and
// still: its offset and its velocity together within the slack.
inline bool SettledOn(const JellyVertex& particle, host::Vec3 target, float slackSquared) {
    const host::Vec3 offset = target - particle.Position();
    const host::Vec3 velocity = particle.Velocity();
    return glm::dot(offset, offset) + glm::dot(velocity, velocity) <= slackSquared;
}

// Steps every particle towards its vertex's place under `localToWorld` and
// writes its position, back in local space, to the same index of `vertices`
// (which must be at least as long): a particle at rest writes its original
// vertex exactly, so a mesh at rest is its rest shape to the bit (and is
// drawn as the mesh it was copied from). Allocates nothing. Returns whether
// every particle has settled on its target (SettledOn).
bool StepJellyVertices(std::span<JellyVertex> particles, std::span<host::Vec3> vertices, const JellyStepInput& input);

// The earlier jelly particle: mass, stiffness and damping of its own.
struct OldJellyVertex {
    int ID = 0;
    host::Vec3 Position{0.0f};
    host::Vec3 velocity{0.0f};
    host::Vec3 Force{0.0f};

    OldJellyVertex(int _id, host::Vec3 _pos) : ID(_id), Position(_pos) {}

    // Moves towards `target` with mass m, stiffness s and damping d; a
    // particle that has all but stopped is placed exactly on its target.
    void Shake(host::Vec3 target, float m, float s, float d) {
        Force = (target - Position) * s;
        velocity = (velocity + Force / m) * d;
        Position += velocity;
        if (glm::length(velocity + Force + Force / m) < 0.001f) Position = target;
    }
};

}  // namespace NumberCubes::Jelly
