#include "host/physics/collider.h"

#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>

#include "host/assets/describe.h"
#include "host/host.h"
#include "host/physics/rigid_body.h"
#include "host/physics/slab.h"

namespace host {

Collider::~Collider() {
    if (world_) world_->Unregister(*this);
}

void Collider::OnEnable() { GetHost().Physics().Register(*this); }

void Collider::OnDisable() {
    if (world_) world_->Unregister(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (world_ && trigger != isTrigger_) world_->TriggerFlagChanged(trigger);
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (world_) world_->ColliderMoved(*this, false);
}

void Collider::WorldMoved(bool hierarchy) {
    if (world_) world_->ColliderMoved(*this, hierarchy);
}

void Collider::TransformChanged(void* collider, TransformChange change) {
    static_cast<Collider*>(collider)->WorldMoved(change == TransformChange::Hierarchy);
}

RigidBody* Collider::AttachedRigidBody() const { return GetSceneObject().GetComponentInParent<RigidBody>(true); }

SceneObject& Collider::ReportedObject() const {
    if (RigidBody* body = AttachedRigidBody()) return body->GetSceneObject();
    return GetSceneObject();
}

Bounds BoxCollider::WorldBounds() const {
    const Bounds local{center_, glm::abs(size_) * 0.5f};
    return local.Transformed(GetTransform().LocalToWorldMatrix());
}

namespace {
bool IsIdentity(const Quat& q) { return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && (q.w == 1.0f || q.w == -1.0f); }

// The world box of a collider whose object and ancestors are not rotated:
// each transform then maps p to position + scale * p, so the chain is one
// offset and one scale, found without a matrix or an inverse. Boxes on
// whole-number cells keep exact edges this way (a ray's distance of 3.5
// stays 3.5, where undoing the transforms can give 3.4999998). False when
// some transform in the chain is rotated, or a zero scale flattens the box.
bool UnrotatedWorldBox(const Transform& transform, Vec3 center, Vec3 half, Vec3& lo, Vec3& hi) {
    Vec3 offset(0.0f);
    Vec3 scale(1.0f);
    for (const Transform* t = &transform; t; t = t->Parent()) {
        if (!IsIdentity(t->LocalRotation())) return false;
        offset = t->LocalPosition() + t->LocalScale() * offset;
        scale = t->LocalScale() * scale;
    }
    if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) return false;
    const Vec3 a = offset + scale * (center - half);
    const Vec3 b = offset + scale * (center + half);
    lo = glm::min(a, b);
    hi = glm::max(a, b);
    return true;
}

// Carries a ray's origin and direction from world space into an object's
// local space, undoing each transform from the root down. An affine map
// keeps the line's parameter, so distances along the local ray are world
// distances. False when a zero scale flattens the object.
bool ToLocal(const Transform& transform, Vec3& origin, Vec3& direction) {
    constexpr int kMaxDepth = 32;
    const Transform* chain[kMaxDepth];
    int depth = 0;
    for (const Transform* t = &transform; t; t = t->Parent()) {
        if (depth == kMaxDepth) {
            // Unusually deep: the general path.
            const Mat4 toWorld = transform.LocalToWorldMatrix();
            if (glm::determinant(glm::mat3(toWorld)) == 0.0f) return false;
            const Mat4 toLocal = glm::affineInverse(toWorld);
            origin = Vec3(toLocal * Vec4(origin, 1.0f));
            direction = Vec3(toLocal * Vec4(direction, 0.0f));
            return true;
        }
        chain[depth++] = t;
    }
    while (depth-- > 0) {
        const Transform& t = *chain[depth];
        const Vec3 scale = t.LocalScale();
        if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) return false;
        const Quat rotation = t.LocalRotation();
        origin -= t.LocalPosition();
        if (!IsIdentity(rotation)) {
            const Quat undo = glm::conjugate(rotation);
            origin = undo * origin;
            direction = undo * direction;
        }
        origin /= scale;
        direction /= scale;
    }
    return true;
}
}  // namespace

bool BoxCollider::ExactWorldBox(Vec3& lo, Vec3& hi) const {
    return UnrotatedWorldBox(GetTransform(), center_, glm::abs(size_) * 0.5f, lo, hi);
}

std::optional<float> BoxCollider::RayEntry(const Ray& ray, float maxDistance) const {
    const Vec3 half = glm::abs(size_) * 0.5f;
    // Unrotated boxes (the common case): a slab test in world space.
    Vec3 lo, hi;
    if (UnrotatedWorldBox(GetTransform(), center_, half, lo, hi))
        return detail::SlabEntry(ray.origin, ray.direction, lo, hi, maxDistance);
    // Rotated ones: the ray in the box's own space.
    Vec3 origin = ray.origin;
    Vec3 direction = ray.direction;
    if (!ToLocal(GetTransform(), origin, direction)) return std::nullopt;
    return detail::SlabEntry(origin, direction, center_ - half, center_ + half, maxDistance);
}

const TypeDescription& Collider::Describe() {
    static const TypeDescription type = DescribeType<Collider>("Collider").Field("isTrigger", &Collider::isTrigger_).Build();
    return type;
}

const TypeDescription& BoxCollider::Describe() {
    static const TypeDescription type = DescribeType<BoxCollider>("BoxCollider")
                                            .Base<Collider>()
                                            .Field("center", &BoxCollider::center_)
                                            .Field("size", &BoxCollider::size_)
                                            .Build();
    return type;
}

}  // namespace host
