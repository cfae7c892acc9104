#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/quiet_host.h"
#include "host/host.h"
#include "host/physics/collider.h"
#include "host/physics/rigid_body.h"
#include "host/scene/tag_table.h"

namespace {

using host::BoxCollider;
using host::Ray;
using host::RaycastHit;
using host::Vec3;

class TaggedRaycastTest : public ::testing::Test {
protected:
    TaggedRaycastTest() : host_(testing_support::QuietOptions()) {}

    host::SceneObject& Cube(Vec3 position, const std::string& tag, host::SceneObject* parent = nullptr) {
        host::SceneObject& o = host_.CreateObject("cube", parent);
        o.GetTransform().SetPosition(position);
        o.SetTag(tag);
        o.AddComponent<BoxCollider>();
        return o;
    }

    std::vector<const host::SceneObject*> Tagged(const Ray& ray, const host::TagSet& tags) {
        host_.Physics().RaycastAllTagged(ray, 100.0f, tags, hits_);
        std::vector<const host::SceneObject*> objects;
        for (const RaycastHit& hit : hits_) objects.push_back(hit.object);
        return objects;
    }

    host::Host host_;
    std::vector<RaycastHit> hits_;
};

// Whatever the path of the walk (a slide's axis rays both ways, the general
// walk, turned boxes, triggers, layers), the tagged cast keeps exactly the
// hits of RaycastAll whose objects have the tags, in the same order.
TEST_F(TaggedRaycastTest, KeepsExactlyTheHitsOfTheTagsThatRaycastAllFinds) {
    const std::string tags[] = {"Wall", "NumberOperator", "Untagged", "Other"};
    for (int x = -6; x <= 6; ++x)
        for (int y = -3; y <= 3; ++y)
            if ((x * 7 + y * 3) % 4 != 0) Cube(Vec3(x, y, 0), tags[static_cast<std::size_t>((x + 6 + y + 3) % 4)]);
    // Turned (the full test), a trigger, a layer left out.
    Cube(Vec3(2, 0, 0), "Wall").GetTransform().SetRotation(host::EulerDegrees(Vec3(0, 0, 25.0f)));
    Cube(Vec3(-2, 0, 0), "NumberOperator").GetComponent<BoxCollider>()->SetTrigger(true);
    Cube(Vec3(0, 2, 0), "Wall").SetLayer(host::kIgnoreRaycastLayer);

    const host::TagSet stopping(host_.Tags(), {"Wall", "NumberOperator"});
    const Ray rays[] = {{{0, 0, 0}, {1, 0, 0}},  {{0, 0, 0}, {-1, 0, 0}}, {{0.5f, 0.5f, 0}, {0, 1, 0}},
                        {{1, -3, 0}, {0, 1, 0}}, {{-6, -3, 0}, {1, 1, 0}}, {{2, 1, -4}, {0, 0, 1}},
                        {{3, 0, 0}, {-2, 0, 0}}};
    for (const Ray& ray : rays) {
        SCOPED_TRACE(testing::Message() << "from " << ray.origin.x << ", " << ray.origin.y << ", "
                                        << ray.origin.z);
        std::vector<RaycastHit> all;
        host_.Physics().RaycastAll(ray, 100.0f, all);
        std::vector<const host::SceneObject*> expected;
        for (const RaycastHit& hit : all)
            if (hit.object->Tag() == "Wall" || hit.object->Tag() == "NumberOperator") expected.push_back(hit.object);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(Tagged(ray, stopping), expected);
        for (std::size_t i = 0; i < hits_.size(); ++i) EXPECT_EQ(hits_[i].object, expected[i]);
    }
}

// The tag a cast tests is the one of the moment: of the collider's object,
// or of its rigid body's object when it has one, and of tags that share the
// table's last bit by name.
TEST_F(TaggedRaycastTest, TagsSetBetweenCastsAreTheOnesTested) {
    const Ray ray{{0, 0, 0}, {1, 0, 0}};
    const host::TagSet walls(host_.Tags(), {"Wall"});
    host::SceneObject& a = Cube({2, 0, 0}, "Wall");
    host::SceneObject& b = Cube({4, 0, 0}, "Untagged");
    using Objects = std::vector<const host::SceneObject*>;
    EXPECT_EQ(Tagged(ray, walls), (Objects{&a}));
    a.SetTag("Untagged");
    b.SetTag("Wall");
    EXPECT_EQ(Tagged(ray, walls), (Objects{&b}));

    host::SceneObject& body = host_.CreateObject("body");
    body.AddComponent<host::RigidBody>();
    Cube({6, 0, 0}, "Wall", &body);  // reports the body, untagged
    EXPECT_EQ(Tagged(ray, walls), (Objects{&b}));
    body.SetTag("Wall");
    EXPECT_EQ(Tagged(ray, walls), (Objects{&b, &body}));

    for (int i = 0; i < 70; ++i) host_.Tags().BitOf("many" + std::to_string(i));
    const host::TagSet late(host_.Tags(), {"late-a"});
    b.SetTag("late-a");
    body.SetTag("late-b");  // the same bit, another name
    EXPECT_EQ(b.TagBit(), body.TagBit());
    EXPECT_EQ(Tagged(ray, late), (Objects{&b}));
}

}  // namespace
