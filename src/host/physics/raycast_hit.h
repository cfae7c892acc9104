#pragma once

#include "host/math.h"

namespace host {

class Collider;
class SceneObject;

// One collider met by a ray. The pointers stay valid until the collider or
// its object is destroyed; keep a Ref to hold on to them longer.
struct RaycastHit {
    float distance = 0.0f;  // from the ray's origin, world units
    Vec3 point{0.0f};       // where the ray enters the collider
    Collider* collider = nullptr;
    // The object of the collider's rigid body when it has one, else the
    // collider's own object.
    SceneObject* object = nullptr;
};

// Whether a query hits trigger colliders.
enum class TriggerInteraction { UseGlobal, Ignore, Collide };

}  // namespace host
