// The jelly particle arithmetic: spring steps, damping by height, bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "game/jelly/jelly_math.h"

namespace {

using host::Bounds;
using host::Vec3;
using namespace NumberCubes::Jelly;

TEST(JellyMathTest, ParticleOneUnitBehindItsTargetSwingsPast) {
    struct Case {
        float damp;
        float afterFirst;
        float afterSecond;
    };
    for (const Case c : {Case{0.75f, -0.25f, 0.5f}, Case{0.35f, -0.65f, -0.3f}}) {
        SCOPED_TRACE(c.damp);
        const Vec3 target(2, 3, 4);
        JellyVertex particle(Vec3(0.0f), target - Vec3(1, 0, 0));
        particle.Step(target, c.damp);
        EXPECT_NEAR(particle.Position().x - target.x, c.afterFirst, 1e-6);
        particle.Step(target, c.damp);
        EXPECT_NEAR(particle.Position().x - target.x, c.afterSecond, 1e-6);
        EXPECT_EQ(particle.Position().y, target.y);
    }
}

TEST(JellyMathTest, DampingRunsFromFloorAtTheBottomToCeilAtTheTop) {
    // The shipped constants: ceil 0.6..0.9, gap 0..1, never below 0.2.
    const auto profile = [](float jellyness, float elasticity) {
        return DampingProfile::From(jellyness, elasticity, 0.6f, 0.9f, 0.0f, 1.0f, 0.2f);
    };
    const DampingProfile defaults = profile(0.5f, 0.4f);
    EXPECT_NEAR(defaults.ceil, 0.75f, 1e-6);
    EXPECT_NEAR(defaults.floor, 0.35f, 1e-6);
    EXPECT_NEAR(defaults.At(0.0f), 0.35f, 1e-6);
    EXPECT_NEAR(defaults.At(1.0f), 0.75f, 1e-6);
    EXPECT_NEAR(defaults.At(0.5f), 0.55f, 1e-6);

    // Firm bottom: the lower 60 % of the height is held at the minimum.
    const DampingProfile firm = profile(0.0f, 1.0f);
    EXPECT_NEAR(firm.floor, -0.4f, 1e-6);
    EXPECT_FLOAT_EQ(firm.At(0.0f), 0.2f);
    EXPECT_FLOAT_EQ(firm.At(0.59f), 0.2f);
    EXPECT_NEAR(firm.At(1.0f), 0.6f, 1e-6);

    // Settings outside [0, 1] act as the nearest end.
    const DampingProfile over = profile(3.0f, -2.0f);
    const DampingProfile ends = profile(1.0f, 0.0f);
    EXPECT_EQ(over.floor, ends.floor);
    EXPECT_EQ(over.ceil, ends.ceil);
}

TEST(JellyMathTest, HeightFractionOfABox) {
    const Bounds box{Vec3(0, 1, 0), Vec3(0.5f, 1.0f, 0.5f)};  // y from 0 to 2
    EXPECT_FLOAT_EQ(HeightFraction(box, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(HeightFraction(box, 1.5f), 0.75f);
    EXPECT_FLOAT_EQ(HeightFraction(box, 2.0f), 1.0f);

    const Bounds flat{Vec3(0, 1, 0), Vec3(0.5f, 0.0f, 0.5f)};
    EXPECT_EQ(HeightFraction(flat, 1.0f), 0.0f);
    EXPECT_EQ(HeightFraction(flat, 7.0f), 0.0f);
}

TEST(JellyMathTest, StepOfAMovedObjectLagsAndWritesLocalPositions) {
    // Particles at rest on a box at the origin; the object jumps 1 unit right.
    std::vector<JellyVertex> particles;
    for (Vec3 v : {Vec3(-0.5f, -0.5f, 0), Vec3(0.5f, 0.5f, 0)}) particles.emplace_back(v, v);
    std::vector<Vec3> vertices(particles.size());

    JellyStepInput input;
    input.localToWorld = glm::translate(host::Mat4(1.0f), Vec3(1, 0, 0));
    input.worldToLocal = glm::inverse(input.localToWorld);
    input.worldBounds = {Vec3(1, 0, 0), Vec3(0.5f)};
    input.damping = {0.35f, 0.75f, 0.2f};
    StepJellyVertices(particles, vertices, input);

    // Bottom vertex: damping 0.35, so 0.35 of the way; top vertex 0.75.
    EXPECT_NEAR(particles[0].Position().x, -0.5f + 0.35f, 1e-6);
    EXPECT_NEAR(particles[1].Position().x, 0.5f + 0.75f, 1e-6);
    // Local offsets from the rest shape are the lag behind the target.
    EXPECT_NEAR(vertices[0].x, -0.5f - 0.65f, 1e-6);
    EXPECT_NEAR(vertices[1].x, 0.5f - 0.25f, 1e-6);
    EXPECT_EQ(vertices[1].y, 0.5f);
}

TEST(JellyMathTest, OldParticleSettlesExactlyOnItsTarget) {
    const Vec3 target(1, 1, 1);
    OldJellyVertex slow(0, target - Vec3(0.0001f, 0, 0));
    slow.Shake(target, 1.0f, 1.0f, 0.75f);
    EXPECT_EQ(slow.Position, target);
    EXPECT_NEAR(slow.velocity.x, 0.000075f, 1e-7);  // kept as computed

    OldJellyVertex far(0, target - Vec3(1, 0, 0));
    far.Shake(target, 2.0f, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(far.Force.x, 1.0f);
    EXPECT_FLOAT_EQ(far.velocity.x, 0.25f);
    EXPECT_FLOAT_EQ(far.Position.x, 0.25f);
}

}  // namespace
