/*
 * Checks how a camera maps between world, screen and ray, and which camera counts as the main one.
 * The fixture places one orthographic camera at z -10, and the tests either compare with pixel
 * values worked out by hand or go to the screen and back. Depth on screen is the distance in front
 * of the camera.
 */
#include <gtest/gtest.h>

#include "support/quiet_host.h"
#include "host/host.h"
#include "host/render/camera.h"

namespace {

using host::Vec2;
using host::Vec3;

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraTest : public ::testing::Test {
protected:
    CameraTest() : host_(Quiet()) {
        host::SceneObject& o = host_.CreateObject("Camera");
        o.GetTransform().SetPosition({0, 0, -10});
        camera_ = &o.AddComponent<host::Camera>();
        camera_->SetOrthographicSize(5.0f);  // 720 x 1280: 128 pixels per unit
    }
    static host::HostOptions Quiet() { return testing_support::QuietOptions(); }
    host::Host host_;
    host::Camera* camera_;
};

TEST_F(CameraTest, OrthographicScreenPointsMapToTheBoardPlane) {
    ExpectNear(camera_->WorldToScreenPoint({0, 0, 0}), {360, 640, 10});
    // From the centre (360, 640), 1 unit right adds 128 and 2 units down subtract 256, giving
    // (488, 384).
    ExpectNear(camera_->WorldToScreenPoint({1, -2, 0}), {488, 384, 10});
    const host::Ray ray = camera_->ScreenPointToRay({488, 384});
    // Rays start on the near plane, not at the camera itself.
    ExpectNear(ray.origin, {1, -2, -10 + camera_->NearClip()});
    ExpectNear(ray.direction, {0, 0, 1});
    ExpectNear(camera_->ScreenToWorldPoint({488, 384, 10}), {1, -2, 0});
}

TEST_F(CameraTest, PerspectiveRaysPassThroughTheWorldPointTheyCameFrom) {
    camera_->SetProjection(host::ProjectionType::Perspective);
    camera_->SetFieldOfView(60);
    camera_->GetTransform().SetEulerAngles({10, -20, 0});
    for (const Vec3 world : {Vec3(0, 0, 0), Vec3(2, 3, 1), Vec3(-1.5f, -4, 2)}) {
        const Vec3 screen = camera_->WorldToScreenPoint(world);
        ExpectNear(camera_->ScreenToWorldPoint(screen), world);
        const host::Ray ray = camera_->ScreenPointToRay(Vec2(screen));
        // The ray carries no depth, so the point's distance along it is recovered by projection.
        const float along = glm::dot(world - ray.origin, ray.direction);
        ExpectNear(ray.GetPoint(along), world);
    }
    // The matrices for a renderer agree with the mapping.
    const Vec3 world(2, 3, 1);
    const host::Vec4 clip = camera_->ProjectionMatrix() * camera_->ViewMatrix() * host::Vec4(world, 1);
    const Vec3 screen = camera_->WorldToScreenPoint(world);
    // Clip coordinates run from -1 to 1 after the division, so half the screen's width scales them
    // to pixels.
    EXPECT_NEAR((clip.x / clip.w + 1) * 360, screen.x, 1e-2f);
    EXPECT_NEAR((clip.y / clip.w + 1) * 640, screen.y, 1e-2f);
}

TEST_F(CameraTest, TheMainCameraIsTheTaggedOneElseTheFirstEnabled) {
    EXPECT_EQ(host::Camera::Main(host_), camera_);
    host::SceneObject& tagged = host_.CreateObject("Tagged");
    tagged.SetTag(host::kMainCameraTag);
    auto& main = tagged.AddComponent<host::Camera>();
    EXPECT_EQ(host::Camera::Main(host_), &main);
    main.SetEnabled(false);
    EXPECT_EQ(host::Camera::Main(host_), camera_);
    // With the tagged camera disabled and this one's object inactive, no candidate is left.
    camera_->GetSceneObject().SetActive(false);
    EXPECT_EQ(host::Camera::Main(host_), nullptr);
}

}  // namespace
