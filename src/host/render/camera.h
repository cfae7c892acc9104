#pragma once

#include "host/assets/enum_table.h"
#include "host/math.h"
#include "host/physics/ray.h"
#include "host/render/color.h"
#include "host/scene/component.h"

namespace host {

class InputSystem;
class TypeDescription;

enum class ProjectionType { Perspective, Orthographic };
HOST_ENUM_NAMES(ProjectionType, Perspective, Orthographic)

inline constexpr const char* kMainCameraTag = "MainCamera";

// Sees the world from its object: along the transform's forward axis
// (rotation applied to +z), with the transform's right axis to the screen's
// right and its up axis to the screen's top. A camera at (0, 0, -10) with no
// rotation shows the x-y plane with x to the right and y upwards. It fills
// the whole screen (pixels, origin bottom-left); scale is ignored.
class Camera final : public Component {
public:
    // Authored: "projection", "orthographicSize", "fieldOfView", "nearClip",
    // "farClip", "backgroundColor". Tag the object "MainCamera" to make it
    // the main camera.
    static const TypeDescription& Describe();

    ~Camera() override;

    ProjectionType Projection() const { return projection_; }
    void SetProjection(ProjectionType projection) { projection_ = projection; }
    // Orthographic: half the height of the view, in world units.
    float OrthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float halfHeight) { orthographicSize_ = halfHeight; }
    // Perspective: the vertical field of view, in degrees.
    float FieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float NearClip() const { return nearClip_; }
    void SetNearClip(float distance) { nearClip_ = distance; }
    float FarClip() const { return farClip_; }
    void SetFarClip(float distance) { farClip_ = distance; }
    Color BackgroundColor() const { return background_; }
    void SetBackgroundColor(Color color) { background_ = color; }

    // Screen width over height.
    float Aspect() const;

    // The ray from the near plane through a screen point (pixels).
    Ray ScreenPointToRay(Vec2 screenPoint) const;
    // x, y: pixels; z: distance in front of the camera along its forward axis.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The inverse: a screen point at a distance in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screenPointAndDepth) const;

    // For renderers, in OpenGL conventions: camera space looks down -z.
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;

    // The camera tagged "MainCamera", else any camera: of those enabled on
    // active objects, the earliest enabled; nullptr when there is none.
    static Camera* Main(Host& host);

protected:
    // Lists the camera with the host's event system while enabled.
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class InputSystem;
    InputSystem* input_ = nullptr;  // set while listed

    // Half the view's width and height at distance 1 (perspective) or in
    // world units (orthographic).
    Vec2 HalfExtent() const;

    ProjectionType projection_ = ProjectionType::Orthographic;
    float orthographicSize_ = 5.0f;
    float fieldOfView_ = 60.0f;
    float nearClip_ = 0.3f;
    float farClip_ = 1000.0f;
    Color background_{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace host
