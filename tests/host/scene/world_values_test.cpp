// Transforms keep their world values between changes: whatever is changed
// (local values, world values, parents) and whenever the world values are
// asked for, they equal a fresh computation from the parent chain, and
// colliders below a moved transform are met where they now are.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host.h"
#include "host/physics/collider.h"
#include "support/quiet_host.h"

namespace {

using host::Mat4;
using host::Quat;
using host::Transform;
using host::Vec3;

// The world matrix and rotation from the local values alone, parent first.
Mat4 FreshMatrix(const Transform& t) {
    return t.Parent() ? FreshMatrix(*t.Parent()) * t.LocalMatrix() : t.LocalMatrix();
}
Quat FreshRotation(const Transform& t) {
    return t.Parent() ? FreshRotation(*t.Parent()) * t.LocalRotation() : t.LocalRotation();
}

TEST(WorldValues, EqualAFreshComputationAfterAnyChange) {
    host::Host h(testing_support::QuietOptions());
    std::mt19937 random(99u);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    auto vec = [&](float scale) { return Vec3(unit(random), unit(random), unit(random)) * scale; };
    std::vector<Transform*> all;
    for (int i = 0; i < 30; ++i) {
        host::SceneObject* parent = i > 0 && random() % 4 ? &all[random() % all.size()]->Owner() : nullptr;
        Transform& t = h.CreateObject("o" + std::to_string(i), parent).GetTransform();
        t.SetLocalPosition(vec(5.0f));
        t.SetLocalEulerAngles(vec(180.0f));
        t.SetLocalScale(Vec3(1.0f) + vec(0.5f));
        all.push_back(&t);
    }
    for (int step = 0; step < 2000; ++step) {
        Transform& t = *all[random() % all.size()];
        switch (random() % 9) {
            case 0: t.SetLocalPosition(vec(5.0f)); break;
            case 1: t.SetLocalRotation(host::EulerDegrees(vec(180.0f))); break;
            case 2: t.SetLocalScale(Vec3(1.0f) + vec(0.5f)); break;
            case 3: t.SetPosition(vec(10.0f)); break;
            case 4: t.SetRotation(host::EulerDegrees(vec(180.0f))); break;
            case 5: {
                Transform& other = *all[random() % all.size()];
                if (&other != &t && !other.IsChildOf(t)) t.SetParent(random() % 3 ? &other : nullptr, random() % 2);
                break;
            }
            default: {
                // Ask: the kept values must be the fresh ones, bit for bit.
                SCOPED_TRACE(testing::Message() << "step " << step << ", " << t.Owner().Name());
                ASSERT_EQ(t.LocalToWorldMatrix(), FreshMatrix(t));
                ASSERT_EQ(t.Rotation(), FreshRotation(t));
                ASSERT_EQ(t.WorldToLocalMatrix(), glm::inverse(FreshMatrix(t)));
                ASSERT_EQ(t.Position(),
                          t.Parent() ? Vec3(FreshMatrix(*t.Parent()) * host::Vec4(t.LocalPosition(), 1.0f))
                                     : t.LocalPosition());
                break;
            }
        }
    }
}

TEST(WorldValues, CollidersBelowAMovedTransformAreMetWhereTheyAre) {
    host::Host h(testing_support::QuietOptions());
    host::SceneObject& board = h.CreateObject("board");
    host::SceneObject& holder = h.CreateObject("holder", &board);
    host::SceneObject& cube = h.CreateObject("cube", &holder);
    cube.AddComponent<host::BoxCollider>();
    host::PhysicsWorld& physics = h.Physics();
    auto distance = [&] {
        const auto hit = physics.Raycast(host::Ray{Vec3(-10, 0, 0), Vec3(1, 0, 0)});
        return hit ? hit->distance : -1.0f;
    };
    EXPECT_EQ(distance(), 9.5f);
    board.GetTransform().SetPosition({2, 0, 0});
    EXPECT_EQ(distance(), 11.5f);
    // Out of date and moved again before anything asks: the second move counts.
    board.GetTransform().SetPosition({3, 0, 0});
    board.GetTransform().SetPosition({4, 0, 0});
    EXPECT_EQ(distance(), 13.5f);
    // Asked for in between (the transforms are up to date again), then moved.
    EXPECT_EQ(cube.GetTransform().Position(), Vec3(4, 0, 0));
    holder.GetTransform().SetLocalPosition({1, 0, 0});
    EXPECT_EQ(distance(), 14.5f);
    // A new parent carries it.
    host::SceneObject& other = h.CreateObject("other");
    other.GetTransform().SetPosition({-5, 0, 0});
    holder.GetTransform().SetParent(&other.GetTransform(), false);
    EXPECT_EQ(distance(), 5.5f);
    other.GetTransform().SetPosition({0, 3, 0});
    EXPECT_EQ(distance(), -1.0f);
}

}  // namespace
