/*
 * Adds single-axis setters, interpolation steps, resets and descendant searches to host
 * transforms. Apart from the resets, the writers read the current value, compute a new one and
 * store it in the same space, local or world. Repeating a lerp with a fixed t therefore covers a
 * share of the remaining distance each time, not a steady amount. The searches share one recursive
 * walk.
 */
#include "framework/utility/transform_extensions.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "framework/utility/math_extensions.h"
#include "framework/utility/vector_extensions.h"
#include "host/scene/scene_object.h"
#include "host/scene/transform.h"

namespace Lumfield::Ostrel::Common::Utility::Extensions {

namespace {

float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

// The clamp prevents overshoot: from 2 to 10, a t of 0.25 gives 4 and 1.5 gives 10.
host::Vec3 LerpClamped(host::Vec3 from, host::Vec3 to, float t) { return from + (to - from) * Clamp01(t); }

// Adds matches depth first, each parent before its children. The starting transform itself is not
// tested, and a child that fails the test is still searched below. The test must not add or remove
// children, since the loop walks them by index.
template <class Matches>
void CollectDescendants(const host::Transform& parent, const Matches& matches, std::vector<host::Transform*>& out) {
    for (std::size_t i = 0; i < parent.ChildCount(); ++i) {
        host::Transform& child = parent.GetChild(i);
        if (matches(child.Owner())) out.push_back(&child);
        CollectDescendants(child, matches, out);
    }
}

}  // namespace

void SetLocalPosX(host::Transform& transform, float x) {
    transform.SetLocalPosition(WithX(transform.LocalPosition(), x));
}
void SetLocalPosY(host::Transform& transform, float y) {
    transform.SetLocalPosition(WithY(transform.LocalPosition(), y));
}
void SetLocalPosZ(host::Transform& transform, float z) {
    transform.SetLocalPosition(WithZ(transform.LocalPosition(), z));
}
// These go through the world position, so under a rotated parent more than one local component can
// change.
void SetWorldPosX(host::Transform& transform, float x) { transform.SetPosition(WithX(transform.Position(), x)); }
void SetWorldPosY(host::Transform& transform, float y) { transform.SetPosition(WithY(transform.Position(), y)); }
void SetWorldPosZ(host::Transform& transform, float z) { transform.SetPosition(WithZ(transform.Position(), z)); }

void MoveLocalXTowardsZero(host::Transform& transform, float delta) {
    SetLocalPosX(transform, MoveTowardsZero(transform.LocalPosition().x, delta));
}
void MoveLocalYTowardsZero(host::Transform& transform, float delta) {
    SetLocalPosY(transform, MoveTowardsZero(transform.LocalPosition().y, delta));
}
void MoveLocalZTowardsZero(host::Transform& transform, float delta) {
    SetLocalPosZ(transform, MoveTowardsZero(transform.LocalPosition().z, delta));
}

host::Vec3 LerpPosition(host::Transform& transform, host::Vec3 target, float t) {
    const host::Vec3 result = LerpClamped(transform.Position(), target, t);
    transform.SetPosition(result);
    return result;
}
host::Vec3 LerpLocalPosition(host::Transform& transform, host::Vec3 target, float t) {
    const host::Vec3 result = LerpClamped(transform.LocalPosition(), target, t);
    transform.SetLocalPosition(result);
    return result;
}
host::Vec3 LerpLocalScale(host::Transform& transform, host::Vec3 target, float t) {
    const host::Vec3 result = LerpClamped(transform.LocalScale(), target, t);
    transform.SetLocalScale(result);
    return result;
}

// Slerp takes the shorter arc. The result is read back from the transform after the write, whereas
// the lerps return the value they computed.
host::Quat SlerpRotation(host::Transform& transform, host::Quat target, float t) {
    transform.SetRotation(glm::slerp(transform.Rotation(), target, Clamp01(t)));
    return transform.Rotation();
}
host::Quat SlerpLocalRotation(host::Transform& transform, host::Quat target, float t) {
    transform.SetLocalRotation(glm::slerp(transform.LocalRotation(), target, Clamp01(t)));
    return transform.LocalRotation();
}

// Ends at the world origin whatever the parent's pose; scale is not written.
void ResetWorldPosRot(host::Transform& transform) {
    transform.SetPosition(host::Vec3(0.0f));
    transform.SetRotation(host::IdentityRotation());
}
void ResetLocalPosRot(host::Transform& transform) {
    transform.SetLocalPosition(host::Vec3(0.0f));
    transform.SetLocalRotation(host::IdentityRotation());
}

// The pointers are borrowed from the hierarchy and last only as long as those transforms do. No
// match gives an empty list.
std::vector<host::Transform*> GetChildsWithTag(const host::Transform& parent, std::string_view tag) {
    std::vector<host::Transform*> out;
    CollectDescendants(parent, [&](const host::SceneObject& o) { return o.CompareTag(tag); }, out);
    return out;
}

// Compares layer numbers for equality, not as a bit mask: 3 finds layer 3 only.
std::vector<host::Transform*> GetChildsWithLayer(const host::Transform& parent, int layer) {
    std::vector<host::Transform*> out;
    CollectDescendants(parent, [&](const host::SceneObject& o) { return o.Layer() == layer; }, out);
    return out;
}

}  // namespace Lumfield::Ostrel::Common::Utility::Extensions
