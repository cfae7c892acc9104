#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "host/core/object.h"
#include "host/math.h"

namespace host {

class Collider;
class PhysicsWorld;
class SceneObject;

// Position, rotation and scale of a scene object, relative to its parent.
// A transform lives and dies with its scene object and shares its liveness,
// so Ref<Transform> works like Ref<SceneObject>. World values are computed
// from the parent chain when first asked for and kept: a change to a local
// value (or of parent) marks this transform and everything below it as
// changed, and the next question computes them again, with the same
// arithmetic, so a kept value is the one a fresh computation would give.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Owner() const { return *owner_; }
    const std::shared_ptr<detail::LivenessBlock>& Liveness() const;

    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 position) {
        localPosition_ = position;
        Moved();
    }
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quat rotation) {
        localRotation_ = glm::normalize(rotation);
        Moved();
    }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 scale) {
        localScale_ = scale;
        Moved();
    }
    Vec3 LocalEulerAngles() const { return ToEulerDegrees(localRotation_); }
    void SetLocalEulerAngles(Vec3 degrees) {
        localRotation_ = EulerDegrees(degrees);
        Moved();
    }

    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Quat Rotation() const;
    void SetRotation(Quat world);
    Vec3 EulerAngles() const { return ToEulerDegrees(Rotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(EulerDegrees(degrees)); }
    // World scale as far as a scale vector can express it (exact without skew).
    Vec3 LossyScale() const;

    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }

    Mat4 LocalMatrix() const;
    Mat4 LocalToWorldMatrix() const {
        UpdateWorld();
        return world_;
    }
    Mat4 WorldToLocalMatrix() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return glm::inverse(Rotation()) * world; }
    Vec3 TransformVector(Vec3 local) const;

    // Hierarchy. Re-parenting keeps the world pose unless told otherwise and
    // moves the object into the parent's scene.
    Transform* Parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& Root();
    std::size_t ChildCount() const;
    Transform& GetChild(std::size_t index) const;
    // Looks a descendant up by a "/"-separated path of names.
    Transform* Find(std::string_view path) const;
    std::size_t SiblingIndex() const;
    bool IsChildOf(const Transform& ancestor) const;

private:
    friend class PhysicsWorld;  // keeps the list of colliders below
    friend class SceneObject;
    friend class SceneTree;  // re-parenting

    // A local value changed: this transform's world values and everything
    // below it are out of date, and the colliders there are told. Once
    // out of date, a transform and all below it stay so (and their colliders
    // told) until a world value is asked for again, so a second change
    // before then costs nothing.
    void Moved() {
        if (!worldDirty_) Invalidate();
    }
    void Invalidate();
    // The transform now hangs elsewhere in the hierarchy: everything below
    // it is out of date, and its colliders learn of their new ancestors.
    void HierarchyChanged();
    // Something of the object itself that its colliders keep (its layer) changed.
    void ObjectChanged();
    // Brings the kept world values up to date, the parent's first.
    void UpdateWorld() const {
        if (worldDirty_) ComputeWorld();
    }
    void ComputeWorld() const;

    SceneObject* owner_;
    Collider* colliders_ = nullptr;  // registered colliders on this object
    Vec3 localPosition_{0.0f};
    Quat localRotation_ = IdentityRotation();
    Vec3 localScale_{1.0f};
    // Kept world values: the matrix and rotation while !worldDirty_, the
    // inverse matrix while also !inverseDirty_.
    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_ = IdentityRotation();
    mutable Mat4 worldInverse_{1.0f};
    mutable bool worldDirty_ = true;
    mutable bool inverseDirty_ = true;
};

}  // namespace host
