/*
 * Checks small helpers for vectors, colours, transforms and component lookup, mostly by comparing
 * exact results. The vector helpers return new values, whereas the transform helpers change the
 * object they are given, so within a test each step starts from what the previous one left behind.
 * The lookup tests build small trees and fix which objects are visited, whether the starting
 * object counts, and in what order results come back. The final lookups go through references that
 * outlive their object and must then behave as if it were absent.
 */
#include <limits>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "../framework_fixture.h"
#include "framework/utility/scene_object_extensions.h"
#include "framework/utility/transform_extensions.h"
#include "framework/utility/vector_extensions.h"
#include "host/ui/graphic.h"

namespace {

using namespace Lumfield::Ostrel::Common::Utility;
using host::Vec2;
using host::Vec3;

// The With helpers replace one component and keep the rest, while the Only helpers zero the
// others. The same constant vector feeds all the three-component calls.
TEST(VectorExtensionsTest, ComponentsAndClamps) {
    const Vec3 v{1.0f, 2.0f, 3.0f};
    EXPECT_EQ(Extensions::WithX(v, 9.0f), Vec3(9, 2, 3));
    EXPECT_EQ(Extensions::WithY(v, 9.0f), Vec3(1, 9, 3));
    EXPECT_EQ(Extensions::WithZ(v, 9.0f), Vec3(1, 2, 9));
    EXPECT_EQ(Extensions::WithX(Vec2(1, 2), 9.0f), Vec2(9, 2));
    EXPECT_EQ(Extensions::WithY(Vec2(1, 2), 9.0f), Vec2(1, 9));
    EXPECT_EQ(Extensions::OnlyX(v), Vec3(1, 0, 0));
    EXPECT_EQ(Extensions::OnlyY(v), Vec3(0, 2, 0));
    EXPECT_EQ(Extensions::OnlyZ(v), Vec3(0, 0, 3));
    EXPECT_EQ(Extensions::ClampNeg1Pos1(Vec2(-3.0f, 0.5f)), Vec2(-1.0f, 0.5f));
    EXPECT_EQ(Extensions::Clamp(Vec2(-3.0f, 7.0f), 0.0f, 5.0f), Vec2(0.0f, 5.0f));
    // Division goes component by component: 6 / 2, 8 / 4 and 9 / 3.
    EXPECT_EQ(Vector3Utility::Divide(Vec3(6, 8, 9), Vec3(2, 4, 3)), Vec3(3, 2, 3));
    // The limits are the largest finite float and its negative, not infinity and not the smallest
    // positive float.
    EXPECT_EQ(Vector3Utility::MinValue, Vec3(-3.4028235e38f));
    EXPECT_EQ(Vector3Utility::MaxValue, Vec3(3.4028235e38f));
    EXPECT_EQ(Extensions::WithAlpha(host::Color(0.1f, 0.2f, 0.3f, 1.0f), 0.5f), host::Color(0.1f, 0.2f, 0.3f, 0.5f));
}

class TransformExtensionsTest : public framework_testing::FrameworkTest {
protected:
    // Without a tag the object keeps the one it was created with, but the layer is set in every
    // case, 0 unless given.
    host::SceneObject& Make(const std::string& name, host::SceneObject* parent = nullptr, const char* tag = nullptr,
                            int layer = 0) {
        host::SceneObject& object = Host().CreateObject(name, parent);
        if (tag) object.SetTag(tag);
        object.SetLayer(layer);
        return object;
    }
    // Keeps the order of the input, because the callers compare the order of the results as well
    // as their content.
    static std::vector<std::string> Names(const std::vector<host::Transform*>& transforms) {
        std::vector<std::string> names;
        for (auto* t : transforms) names.push_back(t->Owner().Name());
        return names;
    }
};

TEST_F(TransformExtensionsTest, PositionSettersKeepTheOtherCoordinates) {
    auto& parent = Make("Parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    auto& child = Make("Child", &parent);
    host::Transform& t = child.GetTransform();
    t.SetLocalPosition({1, 2, 3});
    Extensions::SetLocalPosX(t, 5);
    Extensions::SetLocalPosY(t, 6);
    EXPECT_EQ(t.LocalPosition(), Vec3(5, 6, 3));
    // The parent stands at x = 10 without rotation or scale, so world x = 0 means local x = -10.
    // The y set earlier in local space must not change.
    Extensions::SetWorldPosX(t, 0);
    Extensions::SetWorldPosZ(t, -1);
    EXPECT_EQ(t.Position(), Vec3(0, 6, -1));
    EXPECT_EQ(t.LocalPosition(), Vec3(-10, 6, -1));
    // Each step stops at zero: -10 moved by 4 gives -6, and 6 moved by 10 gives 0, not -4. A
    // negative distance leaves z at -1.
    Extensions::MoveLocalXTowardsZero(t, 4);
    Extensions::MoveLocalYTowardsZero(t, 10);
    Extensions::MoveLocalZTowardsZero(t, -1);
    EXPECT_EQ(t.LocalPosition(), Vec3(-6, 0, -1));
}

TEST_F(TransformExtensionsTest, InterpolationsClampTAndReturnTheNewValue) {
    host::Transform& t = Make("Mover").GetTransform();
    // Starts from the current position, 0, so a quarter of the way to 10 is 2.5. The next call
    // starts from there, and its factor of 2 is clamped to 1. The scale's factor of -1 is clamped
    // to 0 and changes nothing.
    EXPECT_EQ(Extensions::LerpPosition(t, {10, 0, 0}, 0.25f), Vec3(2.5f, 0, 0));
    EXPECT_EQ(Extensions::LerpLocalPosition(t, {10, 0, 0}, 2.0f), Vec3(10, 0, 0));
    EXPECT_EQ(Extensions::LerpLocalScale(t, {3, 3, 3}, -1.0f), Vec3(1, 1, 1));
    const host::Quat quarter = host::EulerDegrees({0, 90, 0});
    const host::Quat half = Extensions::SlerpRotation(t, quarter, 0.5f);
    EXPECT_NEAR(glm::degrees(glm::angle(half)), 45.0f, 1e-3f);
    // The previous call has already turned the object by 45 degrees. This one covers the rest,
    // with 5 clamped to 1.
    const host::Quat full = Extensions::SlerpLocalRotation(t, quarter, 5.0f);
    EXPECT_NEAR(glm::dot(full, quarter), 1.0f, 1e-5f);
    Extensions::ResetLocalPosRot(t);
    EXPECT_EQ(t.LocalPosition(), Vec3(0));
    EXPECT_NEAR(glm::dot(t.LocalRotation(), host::IdentityRotation()), 1.0f, 1e-6f);
    auto& parent = Make("Parent");
    // Moving and turning the parent makes the child's world pose differ from its local one, so
    // resetting local values alone would fail the checks below.
    parent.GetTransform().SetPosition({1, 1, 1});
    parent.GetTransform().SetRotation(quarter);
    host::Transform& child = Make("Child", &parent).GetTransform();
    Extensions::ResetWorldPosRot(child);
    EXPECT_NEAR(glm::length(child.Position()), 0.0f, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(child.Rotation(), host::IdentityRotation())), 1.0f, 1e-5f);
}

TEST_F(TransformExtensionsTest, ChildrenWithTagOrLayerInDepthFirstPreOrder) {
    auto& root = Make("Root", nullptr, "Cube");
    auto& a = Make("A", &root, "Cube");
    Make("A1", &a, "Cube", 8);
    Make("A2", &a, "Wall");
    auto& b = Make("B", &root, "Wall", 8);
    auto& b1 = Make("B1", &b, "Cube");
    b.SetActive(false);  // inactive descendants are walked too
    Make("B1x", &b1, "Cube", 8);
    // The root carries the tag too but is left out of its own result. B does not match, yet the
    // walk still goes below it and finds B1 and B1x.
    EXPECT_EQ(Names(Extensions::GetChildsWithTag(root.GetTransform(), "Cube")),
              (std::vector<std::string>{"A", "A1", "B1", "B1x"}));
    EXPECT_EQ(Names(Extensions::GetChildsWithLayer(root.GetTransform(), 8)),
              (std::vector<std::string>{"A1", "B", "B1x"}));
}

struct Marker : host::Component {};
// Derived from Marker so that a lookup by the base type can be shown to find it.
struct SpecialMarker : Marker {};
struct Other : host::Component {};

// Dropping an entry moves the last one into its slot: M0, M1, M2, M3 becomes M3, M1, M2 and then
// M2, M1. Callers therefore cannot count on hierarchy order.
TEST_F(TransformExtensionsTest, ComponentsWithTagAreSwapRemovedOutOfOrder) {
    // Markers in host order: M0 (untagged), M1, M2, M3 (untagged).
    auto& root = Make("M0");
    Marker& m0 = root.AddComponent<Marker>();
    Marker& m1 = Make("M1", &root, "Keep").AddComponent<Marker>();
    Marker& m2 = Make("M2", &root, "Keep").AddComponent<Marker>();
    Make("M3", &root).AddComponent<Marker>();
    auto& hidden = Make("Hidden", &root, "Keep");
    hidden.AddComponent<Marker>();
    hidden.SetActive(false);  // only active descendants are asked for
    // M0 is replaced by M3, which is examined before the walk goes on and
    // dropped too; then M2 fills the first slot.
    EXPECT_EQ(Extensions::GetComponentsInChildrenWithTag<Marker>(m0, "Keep"), (std::vector<Marker*>{&m2, &m1}));
    EXPECT_TRUE(Extensions::GetComponentsInChildrenWithLayer<Marker>(m1, 5).empty());
    // The component the search starts from is part of the result, unlike the child walks by tag or
    // layer, which leave out their root.
    EXPECT_EQ(Extensions::GetComponentsInChildrenWithLayer<Marker>(m1, 0), (std::vector<Marker*>{&m1}));
}

TEST_F(TransformExtensionsTest, MaybeOperationsTreatDestroyedObjectsAsAbsent) {
    auto& object = Make("Holder");
    Marker& marker = object.AddComponent<SpecialMarker>();
    // The references are taken while the object is alive, because the second half of the test asks
    // the same ones again after its destruction.
    const host::Ref<host::Component> component(&marker);
    const host::Ref<host::SceneObject> sceneObject(&object);
    EXPECT_EQ(Extensions::MaybeSceneObject(component), &object);
    EXPECT_EQ(Extensions::MaybeTransform(component), &object.GetTransform());
    EXPECT_EQ(Extensions::MaybeTransform(sceneObject), &object.GetTransform());
    EXPECT_EQ(Extensions::MaybeGetComponent<Marker>(sceneObject), &marker);
    EXPECT_EQ(Extensions::MaybeGetComponent<Other>(component), nullptr);
    EXPECT_EQ(Extensions::MaybeGetComponent(sceneObject, ComponentType::Of<Marker>()), &marker);
    EXPECT_EQ(Extensions::MaybeGetComponent(component, ComponentType::Of<Other>()), nullptr);
    // The function runs on the live object and its result is returned. For an absent object the
    // last argument is returned instead.
    EXPECT_EQ(Extensions::Maybe(sceneObject, [](host::SceneObject& o) { return o.Name(); }, std::string("none")),
              "Holder");

    // Takes effect at once, with no frame in between. From here on the plain C++ references to the
    // object and its marker are dangling and must not be used.
    Host().DestroyImmediate(object);
    EXPECT_EQ(Extensions::MaybeSceneObject(component), nullptr);
    EXPECT_EQ(Extensions::MaybeTransform(sceneObject), nullptr);
    EXPECT_EQ(Extensions::MaybeGetComponent<Marker>(sceneObject), nullptr);
    EXPECT_EQ(Extensions::MaybeGetComponent(component, ComponentType::Of<Marker>()), nullptr);
    EXPECT_EQ(Extensions::Maybe(sceneObject, [](host::SceneObject& o) { return o.Name(); }, std::string("none")),
              "none");
}

TEST_F(TransformExtensionsTest, SetColorAlphaKeepsTheColour) {
    auto& image = Make("Image").AddComponent<host::Image>();
    image.SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    // Only the alpha changes; red, green and blue are compared exactly.
    Extensions::SetColorAlpha(image, 0.25f);
    EXPECT_EQ(image.GetColor(), host::Color(0.2f, 0.4f, 0.6f, 0.25f));
}

}  // namespace
