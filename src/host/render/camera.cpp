/*
 * Converts between world space and screen pixels for a camera, and builds the matrices a renderer
 * needs. Screen points become coordinates from -1 to 1, are scaled by the view's half extent and
 * then laid along the transform's axes; the way from world to screen runs these steps backwards.
 * An enabled camera keeps itself in the input system's list, which the main-camera lookup
 * searches.
 */
#include "host/render/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "host/assets/describe.h"
#include "host/host.h"

namespace host {

float Camera::Aspect() const {
    const Screen& screen = GetHost().Input().GetScreen();
    return static_cast<float>(screen.Width()) / static_cast<float>(screen.Height());
}

// Perspective takes the tangent of half the vertical angle: 60 degrees gives about 0.577 at
// distance 1, so callers scale the result by depth. The orthographic size needs no such scaling.
Vec2 Camera::HalfExtent() const {
    const float halfHeight = projection_ == ProjectionType::Orthographic
                                 ? orthographicSize_
                                 : std::tan(glm::radians(fieldOfView_) * 0.5f);
    return {halfHeight * Aspect(), halfHeight};
}

namespace {
// Maps pixels to -1..1 with 0 at the screen's centre: x = 600 on a width of 800 gives 0.5.
Vec2 ToNdc(const Screen& screen, Vec2 point) {
    return {point.x / static_cast<float>(screen.Width()) * 2.0f - 1.0f,
            point.y / static_cast<float>(screen.Height()) * 2.0f - 1.0f};
}
Vec2 FromNdc(const Screen& screen, Vec2 ndc) {
    return {(ndc.x + 1.0f) * 0.5f * static_cast<float>(screen.Width()),
            (ndc.y + 1.0f) * 0.5f * static_cast<float>(screen.Height())};
}
}  // namespace

Ray Camera::ScreenPointToRay(Vec2 screenPoint) const {
    const Transform& t = GetTransform();
    const Vec3 right = t.Right(), up = t.Up(), forward = t.Forward();
    const Vec2 offset = ToNdc(GetHost().Input().GetScreen(), screenPoint) * HalfExtent();
    if (projection_ == ProjectionType::Orthographic)
        return {t.Position() + right * offset.x + up * offset.y + forward * nearClip_, forward};
    const Vec3 through = forward + right * offset.x + up * offset.y;  // one unit deep
    // The origin uses `through` before it is normalised: its forward part is 1, so the ray starts
    // exactly nearClip_ deep even for a point off centre.
    return {t.Position() + through * nearClip_, glm::normalize(through)};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Transform& t = GetTransform();
    const Vec3 v = world - t.Position();
    // Dot products with the axes give the position relative to the camera. Here z is positive in
    // front, unlike in ViewMatrix, and is returned as the depth ScreenToWorldPoint takes.
    const Vec3 local(glm::dot(v, t.Right()), glm::dot(v, t.Up()), glm::dot(v, t.Forward()));
    Vec2 ndc = Vec2(local) / HalfExtent();
    if (projection_ == ProjectionType::Perspective) ndc /= local.z;
    return Vec3(FromNdc(GetHost().Input().GetScreen(), ndc), local.z);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screenPointAndDepth) const {
    const Transform& t = GetTransform();
    const float depth = screenPointAndDepth.z;
    Vec2 offset = ToNdc(GetHost().Input().GetScreen(), Vec2(screenPointAndDepth)) * HalfExtent();
    if (projection_ == ProjectionType::Perspective) offset *= depth;
    return t.Position() + t.Right() * offset.x + t.Up() * offset.y + t.Forward() * depth;
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    const Vec3 right = t.Right(), up = t.Up(), back = -t.Forward(), p = t.Position();
    Mat4 view(1.0f);
    for (int c = 0; c < 3; ++c) {
        view[c][0] = right[c];
        view[c][1] = up[c];
        view[c][2] = back[c];
    }
    // The translation in rotated axes: for an unrotated camera at (0, 0, -10), back is (0, 0, -1),
    // so z becomes -10 and the world origin lies 10 units down -z.
    view[3] = Vec4(-glm::dot(right, p), -glm::dot(up, p), -glm::dot(back, p), 1.0f);
    return view;
}

Mat4 Camera::ProjectionMatrix() const {
    if (projection_ == ProjectionType::Perspective)
        return glm::perspective(glm::radians(fieldOfView_), Aspect(), nearClip_, farClip_);
    const Vec2 half = HalfExtent();
    return glm::ortho(-half.x, half.x, -half.y, half.y, nearClip_, farClip_);
}

Camera::~Camera() {
    // Destroying a camera that is still listed would otherwise leave a dangling pointer in the
    // list.
    if (input_) InputSystem::Unlist(input_->cameras_, *this);
}

void Camera::OnEnable() {
    if (input_) return;
    input_ = &GetHost().Input();
    input_->cameras_.push_back(this);
}

void Camera::OnDisable() {
    if (input_) InputSystem::Unlist(input_->cameras_, *this);
    // Cleared so that the destructor does not unlist again and a later OnEnable can list the
    // camera anew.
    input_ = nullptr;
}

Camera* Camera::Main(Host& host) {
    const auto& cameras = host.Input().Cameras();
    for (Camera* camera : cameras)
        if (camera->GetSceneObject().CompareTag(kMainCameraTag)) return camera;
    return cameras.empty() ? nullptr : cameras.front();
}

const TypeDescription& Camera::Describe() {
    static const TypeDescription type = DescribeType<Camera>("Camera")
                                            .Field("projection", &Camera::projection_)
                                            .Field("orthographicSize", &Camera::orthographicSize_)
                                            .Field("fieldOfView", &Camera::fieldOfView_)
                                            .Field("nearClip", &Camera::nearClip_)
                                            .Field("farClip", &Camera::farClip_)
                                            .Field("backgroundColor", &Camera::background_)
                                            .Build();
    return type;
}

}  // namespace host
