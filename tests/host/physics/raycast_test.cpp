#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/quiet_host.h"
#include "host/host.h"
#include "host/physics/collider.h"
#include "host/physics/rigid_body.h"

namespace {

using host::BoxCollider;
using host::Ray;
using host::Vec3;

class RaycastTest : public ::testing::Test {
protected:
    RaycastTest() : host_(Quiet()) {}
    static host::HostOptions Quiet() { return testing_support::QuietOptions(); }

    host::SceneObject& Cube(const std::string& name, Vec3 position, int layer = host::kDefaultLayer) {
        host::SceneObject& o = host_.CreateObject(name);
        o.GetTransform().SetPosition(position);
        o.SetLayer(layer);
        o.AddComponent<BoxCollider>();
        return o;
    }

    // Hit object names with their distances.
    std::map<std::string, float> Cast(Vec3 origin, Vec3 direction, float maxDistance = 100.0f,
                                      host::LayerMask layers = host::kDefaultRaycastLayers) {
        std::map<std::string, float> out;
        for (const host::RaycastHit& hit : host_.Physics().RaycastAll(Ray{origin, direction}, maxDistance, layers))
            out[hit.object->Name()] = hit.distance;
        return out;
    }

    host::Host host_;
};

// A small board of unit cubes around a player cube at the origin; the ray
// starts inside the player's collider, as a slide's ray does.
TEST_F(RaycastTest, AxisRaysOnABoardHitEveryCubeInLineAtExactDistances) {
    Cube("Player", {0, 0, 0});
    Cube("A", {2, 0, 0});
    Cube("B", {4, 0, 0});
    Cube("Ignored", {3, 0, 0}, host::kIgnoreRaycastLayer);
    Cube("C", {-3, 0, 0});
    Cube("D", {0, 1, 0});
    Cube("E", {0, -5, 0});
    Cube("F", {0, 0, 2});
    Cube("Diagonal", {1, 1, 0});
    Cube("FarAway", {200, 0, 0});

    struct Case {
        Vec3 direction;
        float maxDistance;
        std::map<std::string, float> expected;
    };
    const Case cases[] = {
        {{1, 0, 0}, 100, {{"A", 1.5f}, {"B", 3.5f}}},
        {{1, 0, 0}, 3.5f, {{"A", 1.5f}, {"B", 3.5f}}},  // the limit itself counts
        {{1, 0, 0}, 3.4f, {{"A", 1.5f}}},
        {{-1, 0, 0}, 100, {{"C", 2.5f}}},
        {{0, 1, 0}, 100, {{"D", 0.5f}}},
        {{0, -1, 0}, 100, {{"E", 4.5f}}},
        {{0, 0, 1}, 100, {{"F", 1.5f}}},
        {{0, 0, -1}, 100, {}},
        {{7, 0, 0}, 100, {{"A", 1.5f}, {"B", 3.5f}}},  // any length of direction: world distances
        {{0, 0, 0}, 100, {}},                          // no direction, no hits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction.x << "," << c.direction.y << ","
                                        << c.direction.z << " max " << c.maxDistance);
        EXPECT_EQ(Cast({0, 0, 0}, c.direction, c.maxDistance), c.expected);
    }
    // An explicit selection can still reach the reserved layer.
    EXPECT_EQ(Cast({0, 0, 0}, {1, 0, 0}, 100, host::LayerBit(host::kIgnoreRaycastLayer)),
              (std::map<std::string, float>{{"Ignored", 2.5f}}));
}

TEST_F(RaycastTest, HitCarriesPointColliderAndTheRigidBodysObject) {
    host::SceneObject& body = host_.CreateObject("Body");
    body.AddComponent<host::RigidBody>();
    body.GetTransform().SetPosition({5, 0, 0});
    host::SceneObject& part = host_.CreateObject("Part", &body);
    auto& collider = part.AddComponent<BoxCollider>();
    Cube("Plain", {0, 3, 0});

    auto hits = host_.Physics().RaycastAll(Ray{{0, 0, 0}, {1, 0, 0}});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_FLOAT_EQ(hits[0].distance, 4.5f);
    EXPECT_EQ(hits[0].point, Vec3(4.5f, 0, 0));
    EXPECT_EQ(hits[0].collider, &collider);
    EXPECT_EQ(hits[0].object, &body);

    hits = host_.Physics().RaycastAll(Ray{{0, 0, 0}, {0, 1, 0}});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].object->Name(), "Plain");
}

TEST_F(RaycastTest, CollidersFollowTheWorldTransform) {
    // Scaled parent: the child's unit box spans 9..11 on x.
    host::SceneObject& parent = host_.CreateObject("Parent");
    parent.GetTransform().SetLocalScale({2, 2, 2});
    parent.GetTransform().SetPosition({10, 0, 0});
    host::SceneObject& child = host_.CreateObject("Scaled", &parent);
    child.AddComponent<BoxCollider>(Vec3(1, 1, 1));
    // Turned 45 degrees about z: met at its edge, half a diagonal before its centre.
    host::SceneObject& turned = Cube("Turned", {0, 20, 0});
    turned.GetTransform().SetEulerAngles({0, 0, 45});
    // A child two units along a parent turned a quarter about z sits two
    // units below the parent, and the box turns with it (long side on y).
    host::SceneObject& pivot = host_.CreateObject("Pivot");
    pivot.GetTransform().SetPosition({0, -10, 0});
    pivot.GetTransform().SetEulerAngles({0, 0, -90});
    host::SceneObject& arm = host_.CreateObject("Arm", &pivot);
    arm.GetTransform().SetLocalPosition({2, 0, 0});
    arm.AddComponent<BoxCollider>(Vec3(3, 1, 1));
    // Centre offset and size of the box itself.
    host::SceneObject& offset = host_.CreateObject("Offset");
    offset.AddComponent<BoxCollider>(Vec3(2, 1, 1), Vec3(0, -30, 0));

    EXPECT_FLOAT_EQ(Cast({0, 0, 0}, {1, 0, 0}).at("Scaled"), 9.0f);
    EXPECT_NEAR(Cast({0, 0, 0}, {0, 1, 0}).at("Turned"), 20.0f - std::sqrt(2.0f) / 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Cast({-5, -30, 0}, {1, 0, 0}).at("Offset"), 4.0f);
    EXPECT_NEAR(Cast({0, 0, 0}, {0, -1, 0}).at("Arm"), 10.5f, 1e-4f);
    EXPECT_NEAR(Cast({-5, -12, 0}, {1, 0, 0}).at("Arm"), 4.5f, 1e-4f);
    // Moving the object moves the collider at once.
    parent.GetTransform().SetPosition({20, 0, 0});
    EXPECT_FLOAT_EQ(Cast({0, 0, 0}, {1, 0, 0}).at("Scaled"), 19.0f);
}

TEST_F(RaycastTest, TriggersFollowTheGlobalSettingUnlessTheQuerySays) {
    Cube("Trigger", {2, 0, 0}).GetComponent<BoxCollider>()->SetTrigger(true);
    host::PhysicsWorld& physics = host_.Physics();
    const Ray ray{{0, 0, 0}, {1, 0, 0}};
    EXPECT_TRUE(physics.QueriesHitTriggers());
    EXPECT_EQ(physics.RaycastAll(ray).size(), 1u);
    EXPECT_EQ(physics.RaycastAll(ray, 100, host::kDefaultRaycastLayers, host::TriggerInteraction::Ignore).size(), 0u);
    physics.SetQueriesHitTriggers(false);
    EXPECT_EQ(physics.RaycastAll(ray).size(), 0u);
    EXPECT_EQ(physics.RaycastAll(ray, 100, host::kDefaultRaycastLayers, host::TriggerInteraction::Collide).size(), 1u);
}

TEST_F(RaycastTest, OnlyEnabledCollidersOnActiveLiveObjectsAreHit) {
    host::SceneObject& a = Cube("A", {2, 0, 0});
    host::SceneObject& b = Cube("B", {3, 0, 0});
    host::SceneObject& c = Cube("C", {4, 0, 0});
    Cube("D", {5, 0, 0});
    a.GetComponent<BoxCollider>()->SetEnabled(false);
    b.SetActive(false);
    host_.DestroyImmediate(c);
    EXPECT_EQ(Cast({0, 0, 0}, {1, 0, 0}), (std::map<std::string, float>{{"D", 4.5f}}));
    EXPECT_EQ(host_.Physics().ColliderCount(), 1u);

    a.GetComponent<BoxCollider>()->SetEnabled(true);
    b.SetActive(true);
    EXPECT_EQ(Cast({0, 0, 0}, {1, 0, 0}).size(), 3u);
}

// An axis ray's hits carry the ray's own point at their distance, bit for
// bit (signed zeros included), along every axis both ways, from origins on
// and off whole cells.
TEST_F(RaycastTest, AxisRayHitPointsAreTheRaysPointsBitForBit) {
    for (int x = -3; x <= 3; ++x)
        for (int y = -3; y <= 3; ++y)
            for (int z = -3; z <= 3; ++z)
                if (x || y || z) Cube("C", {static_cast<float>(x) * 2, static_cast<float>(y) * 2, static_cast<float>(z) * 2});
    auto bits = [](Vec3 v) {
        return std::array<std::uint32_t, 3>{std::bit_cast<std::uint32_t>(v.x), std::bit_cast<std::uint32_t>(v.y),
                                            std::bit_cast<std::uint32_t>(v.z)};
    };
    const Vec3 origins[] = {{0, 0, 0}, {-0.0f, -0.0f, -0.0f}, {0.25f, -0.0f, 0.0f}, {-0.0f, 0.3f, -0.2f}};
    for (const Vec3 origin : origins)
        for (int axis = 0; axis < 3; ++axis)
            for (const float sign : {1.0f, -1.0f})
                for (const float zero : {0.0f, -0.0f}) {
                    Vec3 direction(zero);
                    direction[axis] = sign;
                    const Ray ray{origin, direction};
                    SCOPED_TRACE(testing::Message() << "axis " << axis << " sign " << sign << " zero " << zero
                                                    << " origin " << origin.x << "," << origin.y << "," << origin.z);
                    const auto hits = host_.Physics().RaycastAll(ray, 100.0f);
                    ASSERT_EQ(hits.size(), 3u);
                    for (const host::RaycastHit& hit : hits)
                        EXPECT_EQ(bits(hit.point), bits(ray.origin + ray.direction * hit.distance));
                }
}

// Boxes an axis walk cannot settle from its box alone (turned, so the box
// only bounds the collider) or must leave out (a trigger the query skips),
// also when they span several cells of the row: each is met once, at the
// collider's own distance, and a skipped trigger not at all.
TEST_F(RaycastTest, AxisRaysMeetTurnedAndTriggerBoxesAcrossCellsOnce) {
    for (int x = 1; x <= 12; ++x) Cube("Row" + std::to_string(x), {static_cast<float>(x) * 3, 0, 0});
    host::SceneObject& turned = Cube("Turned", {5, 0, 0});
    turned.GetTransform().SetEulerAngles({0, 0, 45});
    turned.GetComponent<BoxCollider>()->SetSize({2, 0.5f, 1});
    host::SceneObject& longTrigger = Cube("LongTrigger", {14, 0, 0});
    longTrigger.GetComponent<BoxCollider>()->SetSize({5, 1, 1});
    longTrigger.GetComponent<BoxCollider>()->SetTrigger(true);
    host::SceneObject& turnedTrigger = Cube("TurnedTrigger", {22, 0, 0});
    turnedTrigger.GetTransform().SetEulerAngles({0, 0, 30});
    turnedTrigger.GetComponent<BoxCollider>()->SetTrigger(true);

    auto names = [&](host::TriggerInteraction triggers) {
        std::multiset<std::string> out;
        for (const host::RaycastHit& hit :
             host_.Physics().RaycastAll(Ray{{0, 0, 0}, {1, 0, 0}}, 100.0f, host::kDefaultRaycastLayers, triggers))
            out.insert(hit.object->Name());
        return out;
    };
    std::multiset<std::string> rows;
    for (int x = 1; x <= 12; ++x) rows.insert("Row" + std::to_string(x));
    std::multiset<std::string> withTriggers = rows;
    withTriggers.insert({"Turned", "LongTrigger", "TurnedTrigger"});
    std::multiset<std::string> withoutTriggers = rows;
    withoutTriggers.insert("Turned");
    EXPECT_EQ(names(host::TriggerInteraction::Collide), withTriggers);
    EXPECT_EQ(names(host::TriggerInteraction::Ignore), withoutTriggers);

    const auto all = host_.Physics().RaycastAll(Ray{{0, 0, 0}, {1, 0, 0}}, 100.0f);
    for (const host::RaycastHit& hit : all) {
        const auto asked = hit.collider->RayEntry(Ray{{0, 0, 0}, {1, 0, 0}}, 100.0f);
        ASSERT_TRUE(asked) << hit.object->Name();
        EXPECT_EQ(hit.distance, *asked) << hit.object->Name();
    }
}

TEST_F(RaycastTest, NearestHitAndTheCallerSuppliedVector) {
    for (int x = 1; x <= 5; ++x) Cube("C" + std::to_string(x), {static_cast<float>(x) * 2, 0, 0});
    const auto nearest = host_.Physics().Raycast(Ray{{0, 0, 0}, {1, 0, 0}});
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest->object->Name(), "C1");
    EXPECT_FLOAT_EQ(nearest->distance, 1.5f);
    EXPECT_FALSE(host_.Physics().Raycast(Ray{{0, 0, 0}, {-1, 0, 0}}));

    std::vector<host::RaycastHit> hits(7);  // old contents are replaced
    EXPECT_EQ(host_.Physics().RaycastAll(Ray{{0, 0, 0}, {1, 0, 0}}, 6.0f, hits), 3u);
    EXPECT_EQ(hits.size(), 3u);
}

}  // namespace

namespace {

// A collider below a moving parent is found where it is after every move,
// also when nothing read its world pose between two moves (the broad phase
// refreshing its box is the only reader).
TEST_F(RaycastTest, AColliderBelowAParentMovedTwiceIsFoundWhereItIsNow) {
    host::SceneObject& parent = host_.CreateObject("Parent");
    host::SceneObject& child = host_.CreateObject("Child", &parent);
    child.AddComponent<BoxCollider>();
    parent.GetTransform().SetPosition({5, 0, 0});
    EXPECT_EQ(Cast({0, 0, 0}, {1, 0, 0}), (std::map<std::string, float>{{"Child", 4.5f}}));
    for (float x : {8.0f, 11.0f, -6.0f}) {
        SCOPED_TRACE(x);
        parent.GetTransform().SetPosition({x, 0, 0});
        const Vec3 direction = x > 0 ? Vec3(1, 0, 0) : Vec3(-1, 0, 0);
        EXPECT_EQ(Cast({0, 0, 0}, direction), (std::map<std::string, float>{{"Child", std::fabs(x) - 0.5f}}));
    }
}

}  // namespace
