// Ray casts answered from the kept world boxes and their grid must give what
// asking every collider gives, whatever has moved, turned, grown, changed
// layer or parent since the last cast.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "host/host.h"
#include "host/physics/collider.h"
#include "host/physics/rigid_body.h"
#include "support/quiet_host.h"

namespace {

using host::BoxCollider;
using host::Ray;
using host::Vec3;

struct Hit {
    float distance;
    const host::Collider* collider;
    const host::SceneObject* object;
    bool operator==(const Hit&) const = default;
    bool operator<(const Hit& o) const {
        return std::tie(distance, collider, object) < std::tie(o.distance, o.collider, o.object);
    }
};

class CachedBoxesTest : public ::testing::Test {
protected:
    CachedBoxesTest() : host_(testing_support::QuietOptions()) {}

    BoxCollider& Cube(Vec3 position, host::SceneObject* parent = nullptr) {
        host::SceneObject& o = host_.CreateObject("cube", parent);
        o.GetTransform().SetLocalPosition(position);
        return o.AddComponent<BoxCollider>();
    }

    std::vector<Hit> Cast(const Ray& ray, float maxDistance = 100.0f,
                          host::LayerMask layers = host::kDefaultRaycastLayers) {
        std::vector<Hit> out;
        for (const host::RaycastHit& h : host_.Physics().RaycastAll(ray, maxDistance, layers))
            out.push_back({h.distance, h.collider, h.object});
        std::sort(out.begin(), out.end());
        return out;
    }

    // Every collider asked on its own, as the world did before it kept boxes.
    std::vector<Hit> Asked(const Ray& ray, float maxDistance = 100.0f,
                           host::LayerMask layers = host::kDefaultRaycastLayers) {
        std::vector<Hit> out;
        const float length = glm::length(ray.direction);
        if (!(length > 0.0f)) return out;
        const Ray unit{ray.origin, ray.direction / length};
        for (BoxCollider* c : host_.FindComponents<BoxCollider>()) {
            if (!c->IsActiveAndEnabled() || (layers & host::LayerBit(c->GetSceneObject().Layer())) == 0) continue;
            if (c->IsTrigger() && !host_.Physics().QueriesHitTriggers()) continue;
            if (const auto d = c->RayEntry(unit, maxDistance)) out.push_back({*d, c, &c->ReportedObject()});
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    host::Host host_;
};

TEST_F(CachedBoxesTest, RandomScenesAndRaysMatchAskingEveryCollider) {
    std::mt19937 random(20240611u);
    std::uniform_real_distribution<float> coordinate(-20.0f, 20.0f);
    std::uniform_int_distribution<int> cell(-15, 15);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<BoxCollider*> colliders;
    std::vector<host::SceneObject*> groups;
    for (int g = 0; g < 4; ++g) {
        host::SceneObject& group = host_.CreateObject("group");
        group.GetTransform().SetPosition({cell(random), cell(random), 0});
        if (g == 1) group.GetTransform().SetLocalScale({2, 2, 2});
        if (g == 2) group.GetTransform().SetEulerAngles({0, 0, 30});
        if (g == 3) group.AddComponent<host::RigidBody>();
        groups.push_back(&group);
    }
    // A board of unit cubes on whole cells (rays along its rows and through
    // its corners), odd boxes, and cubes under the groups.
    for (int i = 0; i < 300; ++i) {
        const Vec3 at(cell(random), cell(random), i % 3 == 0 ? cell(random) : 0);
        BoxCollider& c = Cube(at, i % 5 == 0 ? groups[i % 4] : nullptr);
        if (i % 7 == 0) c.SetSize({1 + 3 * std::abs(unit(random)), 0.5f, 2});
        if (i % 11 == 0) c.GetTransform().SetEulerAngles({0, 0, 45});
        if (i % 13 == 0) c.GetSceneObject().SetLayer(host::kIgnoreRaycastLayer);
        if (i % 17 == 0) c.SetTrigger(true);
        colliders.push_back(&c);
    }
    BoxCollider& huge = Cube({0, 0, 0});
    huge.SetSize({500, 500, 0.1f});

    auto rays = [&] {
        std::vector<std::pair<Ray, float>> out;
        for (int i = 0; i < 60; ++i) {
            const Vec3 from(cell(random), cell(random), 0);
            const Vec3 axes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {1, 1, 0}, {-1, 1, 0}};
            out.push_back({Ray{from, axes[i % 7]}, 100.0f});
            out.push_back({Ray{Vec3(coordinate(random), coordinate(random), coordinate(random)),
                               Vec3(unit(random), unit(random), unit(random))},
                           i % 2 ? 100.0f : host::PhysicsWorld::kInfinity});
            // Along a row's edge and through cube corners: boxes only touched.
            out.push_back({Ray{from + Vec3(0.5f, 0.5f, 0), axes[i % 7]}, 30.0f});
        }
        return out;
    };
    auto compare = [&](const char* stage) {
        SCOPED_TRACE(stage);
        for (const auto& [ray, maxDistance] : rays()) {
            ASSERT_EQ(Cast(ray, maxDistance), Asked(ray, maxDistance))
                << "ray from " << ray.origin.x << "," << ray.origin.y << "," << ray.origin.z << " along "
                << ray.direction.x << "," << ray.direction.y << "," << ray.direction.z;
            const auto nearest = host_.Physics().Raycast(ray, maxDistance);
            const auto all = Asked(ray, maxDistance);
            ASSERT_EQ(nearest.has_value(), !all.empty());
            if (nearest) {
                EXPECT_EQ(nearest->distance, all.front().distance);
            }
        }
    };
    compare("as made");

    // Moves of every kind between casts.
    for (int i = 0; i < 300; i += 3) colliders[i]->GetTransform().SetPosition({cell(random), cell(random), 0});
    groups[0]->GetTransform().SetPosition({40, -3, 0});  // leaves the grid
    groups[2]->GetTransform().SetEulerAngles({0, 0, 90});
    colliders[4]->GetTransform().SetParent(&groups[3]->GetTransform());  // now under the rigid body
    colliders[5]->GetTransform().SetParent(nullptr);
    colliders[8]->GetSceneObject().SetLayer(host::kIgnoreRaycastLayer);
    colliders[13]->GetSceneObject().SetLayer(host::kDefaultLayer);
    colliders[10]->SetTrigger(true);
    colliders[14]->SetSize({3, 3, 3});
    colliders[16]->SetCenter({0, 2, 0});
    colliders[20]->SetEnabled(false);
    host_.DestroyImmediate(colliders[25]->GetSceneObject());
    colliders.erase(colliders.begin() + 25);
    host_.Physics().SetQueriesHitTriggers(false);
    compare("after moves");

    // Far more colliders than the grid was made for, and a rigid body gone.
    for (int i = 0; i < 700; ++i) Cube({cell(random) * 3.0f, cell(random) * 3.0f, 0});
    host_.DestroyImmediate(*groups[3]->GetComponent<host::RigidBody>());
    compare("after growth");
}

// A board's faces lie on the grid's cell boundaries: rays along them, and
// through the cubes' corners, touch boxes only at their surface, and those
// touches are hits.
TEST_F(CachedBoxesTest, RaysAlongCellBoundariesAndThroughCornersMeetWhatTheyTouch) {
    std::mt19937 random(7u);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (random() % 2) Cube(Vec3(x, y, 0));
    // A wall too large for the grid: every ray meets it by itself, and once.
    Cube(Vec3(40, 10, 0)).SetSize({1, 500, 500});
    std::vector<Ray> rays;
    for (int k = -1; k <= 20; ++k) {
        const float edge = static_cast<float>(k) + 0.5f;
        rays.push_back({{edge, static_cast<float>(k), 0.0f}, {1, 0, 0}});  // from a face, along the row
        rays.push_back({{edge, 3.0f, 0.0f}, {-1, 0, 0}});
        rays.push_back({{-3.0f, edge, 0.0f}, {1, 0, 0}});
        rays.push_back({{23.0f, edge, 0.5f}, {-1, 0, 0}});  // on a row edge and the boards' top faces
        rays.push_back({{edge, -3.0f, 0.0f}, {0, 1, 0}});
        rays.push_back({{edge, static_cast<float>(k), -5.0f}, {0, 0, 1}});
        rays.push_back({{edge, 0.5f, -5.0f}, {0, 0, 1}});
        rays.push_back({{-0.5f, edge - 1.0f, 0.0f}, {1, 1, 0}});  // through corners
        rays.push_back({{edge, -0.5f, 0.0f}, {-1, 1, 0}});
        rays.push_back({{-0.5f, edge, -0.5f}, {1, 1, 1}});
    }
    for (const Ray& ray : rays)
        ASSERT_EQ(Cast(ray), Asked(ray)) << "ray from " << ray.origin.x << "," << ray.origin.y << "," << ray.origin.z
                                         << " along " << ray.direction.x << "," << ray.direction.y << ","
                                         << ray.direction.z;
    // Ends exactly on a face: the box there is met at the limit.
    for (int y = 0; y < 20; ++y)
        for (int reach = 1; reach < 20; ++reach) {
            const Ray ray{{-1.0f, static_cast<float>(y), 0.0f}, {1, 0, 0}};
            const float limit = static_cast<float>(reach) + 0.5f;
            ASSERT_EQ(Cast(ray, limit), Asked(ray, limit)) << "row " << y << " up to " << limit;
        }
}

// A direction along an axis is made of unit length as dividing it by its
// length makes it, whatever its length and the signs of its zeros: the same
// hits, and points on the ray from its origin.
TEST_F(CachedBoxesTest, AxisRaysOfAnyLengthMeetWhatTheirUnitDirectionMeets) {
    for (int i = -6; i <= 6; ++i) {
        if (i == 0) continue;
        Cube(Vec3(i, 0, 0));
        Cube(Vec3(0, i, 0));
        Cube(Vec3(0, 0, i));
    }
    Cube(Vec3(3, 1, 0)).SetSize({1, 3, 1});                                // listed in three cells
    Cube(Vec3(1, 0, 0)).GetTransform().SetEulerAngles({0, 0, 30});        // only bounded by its box
    Cube(Vec3(0, -2, 0)).SetTrigger(true);
    host_.CreateObject("body").AddComponent<host::RigidBody>();
    Cube(Vec3(0, 0, 8), &host_.CreateObject("held")).GetSceneObject().AddComponent<host::RigidBody>();
    const float lengths[] = {1.0f, 3.0f, 0.25f, 1e-19f, 1e19f, 1e-30f, 1e30f};
    const float zeros[] = {0.0f, -0.0f};
    for (int axis = 0; axis < 3; ++axis)
        for (const float sign : {1.0f, -1.0f})
            for (const float length : lengths)
                for (const float zero : zeros) {
                    Vec3 direction(zero);
                    direction[axis] = sign * length;
                    const Ray ray{{0.0f, 0.0f, -0.0f}, direction};
                    SCOPED_TRACE(testing::Message() << "axis " << axis << " length " << sign * length << " zero "
                                                    << zero);
                    EXPECT_EQ(Cast(ray), Asked(ray));
                    // Lengths whose square is out of float's range have no unit direction: no hits.
                    if (length == 1e-30f || length == 1e30f) {
                        EXPECT_TRUE(Cast(ray).empty());
                    }
                    const float norm = glm::length(direction);
                    for (const host::RaycastHit& h : host_.Physics().RaycastAll(ray, 100.0f)) {
                        const Vec3 expected = Ray{ray.origin, direction / norm}.GetPoint(h.distance);
                        for (int a = 0; a < 3; ++a) {
                            EXPECT_EQ(h.point[a], expected[a]);
                            EXPECT_EQ(std::signbit(h.point[a]), std::signbit(expected[a]));
                        }
                    }
                }
}

TEST_F(CachedBoxesTest, ABoxMovedThisFrameIsMetWhereItIsNow) {
    BoxCollider& a = Cube({3, 0, 0});
    const Ray ray{{0, 0, 0}, {1, 0, 0}};
    EXPECT_EQ(Cast(ray).size(), 1u);
    a.GetTransform().SetPosition({0, 5, 0});
    EXPECT_TRUE(Cast(ray).empty());
    a.GetTransform().SetPosition({1e6f, 0, 0});  // far outside the grid
    EXPECT_TRUE(Cast(ray).empty());
    EXPECT_EQ(Cast(ray, host::PhysicsWorld::kInfinity).size(), 1u);
    a.GetTransform().SetPosition({7, 0, 0});
    ASSERT_EQ(Cast(ray).size(), 1u);
    EXPECT_EQ(Cast(ray)[0].distance, 6.5f);
    // Moved within its cell, and on across cells, between casts.
    a.GetTransform().SetPosition({7.25f, 0, 0});
    ASSERT_EQ(Cast(ray).size(), 1u);
    EXPECT_EQ(Cast(ray)[0].distance, 6.75f);
    a.GetTransform().SetPosition({2.5f, 0, 0});
    ASSERT_EQ(Cast(ray).size(), 1u);
    EXPECT_EQ(Cast(ray)[0].distance, 2.0f);
    // Non-finite places are asked like the rest, and never met.
    a.GetTransform().SetPosition({NAN, 0, 0});
    EXPECT_TRUE(Cast(ray).empty());
    EXPECT_TRUE(Cast(Ray{{NAN, 0, 0}, {1, 0, 0}}).empty());
}

// A box that moves frame after frame (with or without a cast between) and
// then stops is met exactly where it is at each cast; two boxes met at the
// same distance in one cell keep coming in the same order, the one moved
// last after the other, whether a move kept it in its cell or not.
TEST_F(CachedBoxesTest, ABoxThatKeepsMovingThenStopsIsMetWhereItIsAtEachCast) {
    host::SceneObject& holder = host_.CreateObject("holder");
    BoxCollider& mover = Cube({0, 0, 0}, &holder);
    BoxCollider& still = Cube({9, 0, 0});
    const Ray ray{{-0.25f, 0, 0}, {1, 0, 0}};
    auto distanceOf = [&](const BoxCollider& c) {
        for (const host::RaycastHit& h : host_.Physics().RaycastAll(ray, 100.0f))
            if (h.collider == &c) return h.distance;
        return -1.0f;
    };
    // Moving a little each frame, cast every other frame, then still.
    float x = 2.0f;
    for (int frame = 0; frame < 24; ++frame) {
        x += frame < 16 ? 0.375f : 0.0f;
        holder.GetTransform().SetPosition({x, 0, 0});
        host_.RunFrame(1.0f / 60.0f);
        if (frame % 2 == 0) {
            EXPECT_EQ(distanceOf(mover), x - 0.5f + 0.25f) << "frame " << frame;
        }
    }
    EXPECT_EQ(distanceOf(mover), x - 0.5f + 0.25f);

    // Into the still box's cell, at the same distance: listed after it.
    holder.GetTransform().SetPosition({9, 0, 0});
    auto order = [&] {
        std::vector<const host::Collider*> out;
        for (const host::RaycastHit& h : host_.Physics().RaycastAll(ray, 100.0f)) out.push_back(h.collider);
        return out;
    };
    using Order = std::vector<const host::Collider*>;
    EXPECT_EQ(order(), (Order{&still, &mover}));
    holder.GetTransform().SetPosition({9.125f, 0, 0});  // within the cell, still last
    holder.GetTransform().SetPosition({9, 0, 0});
    EXPECT_EQ(order(), (Order{&still, &mover}));
    still.GetTransform().SetPosition({9.125f, 0, 0});  // moved and back: now last
    still.GetTransform().SetPosition({9, 0, 0});
    EXPECT_EQ(order(), (Order{&mover, &still}));
}

TEST_F(CachedBoxesTest, TheReportedObjectFollowsRigidBodiesAddedAndDestroyed) {
    host::SceneObject& parent = host_.CreateObject("parent");
    BoxCollider& c = Cube({2, 0, 0}, &parent);
    const Ray ray{{0, 0, 0}, {1, 0, 0}};
    EXPECT_EQ(host_.Physics().Raycast(ray)->object, &c.GetSceneObject());
    host::RigidBody& body = parent.AddComponent<host::RigidBody>();
    EXPECT_EQ(host_.Physics().Raycast(ray)->object, &parent);
    host_.Destroy(body);  // at the end of the frame
    EXPECT_EQ(host_.Physics().Raycast(ray)->object, &parent);
    host_.RunFrame(0.02f);
    EXPECT_EQ(host_.Physics().Raycast(ray)->object, &c.GetSceneObject());

    // Destroyed inside a callback: dead at once, its memory freed later.
    struct Caster : host::Component {
        host::Ref<host::RigidBody> body;
        const host::SceneObject* seen = nullptr;
        void OnUpdate() override {
            if (!body) return;
            GetHost().DestroyImmediate(*body);
            seen = GetHost().Physics().Raycast(Ray{{0, 0, 0}, {1, 0, 0}})->object;
        }
    };
    auto& caster = host_.CreateObject("caster").AddComponent<Caster>();
    caster.body = &parent.AddComponent<host::RigidBody>();
    EXPECT_EQ(host_.Physics().Raycast(ray)->object, &parent);
    host_.RunFrame(0.02f);
    EXPECT_EQ(caster.seen, &c.GetSceneObject());
}

}  // namespace
