/*
 * Advances a jelly by one physics step: each particle is pulled towards the world place of its
 * undeformed vertex, and the result is carried back to local space for the mesh.
 */
#include "game/jelly/jelly_math.h"

namespace NumberCubes::Jelly {

bool StepJellyVertices(std::span<JellyVertex> particles, std::span<host::Vec3> vertices, const JellyStepInput& input) {
    const std::size_t count = std::min(particles.size(), vertices.size());
    const float slackSquared = RestSlackSquared(input.worldBounds);
    bool settled = true;
    for (std::size_t i = 0; i < count; ++i) {
        JellyVertex& particle = particles[i];
        const host::Vec3 target(input.localToWorld * host::Vec4(particle.OriginalVertexPosition(), 1.0f));
        // Height is measured at the target, not at the particle, so wobbling does not change a
        // vertex's damping.
        particle.Step(target, input.damping.At(HeightFraction(input.worldBounds, target.y)));
        const bool snapped = particle.SettleOn(target);
        vertices[i] = snapped ? particle.OriginalVertexPosition()
                              : host::Vec3(input.worldToLocal * host::Vec4(particle.Position(), 1.0f));
        settled &= snapped || SettledOn(particle, target, slackSquared);
    }
    return settled;
}

}  // namespace NumberCubes::Jelly
