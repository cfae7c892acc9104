#pragma once

#include <cstdint>
#include <optional>

#include "host/physics/ray.h"
#include "host/render/bounds.h"
#include "host/scene/component.h"
#include "host/scene/transform_watch.h"

namespace host {

class PhysicsWorld;
class RigidBody;
class TypeDescription;

// Base of the colliders. A collider takes part in ray casts and trigger
// contacts while it is enabled on an active object.
class Collider : public Component {
public:
    // Authored: "isTrigger".
    static const TypeDescription& Describe();
    ~Collider() override;

    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);

    // The rigid body on this object or the nearest ancestor, or nullptr.
    RigidBody* AttachedRigidBody() const;
    // The object hits and contacts report: the rigid body's object when
    // there is one, else this collider's object.
    SceneObject& ReportedObject() const;

    // The world-space axis-aligned box around the collider.
    virtual Bounds WorldBounds() const = 0;
    // Distance along `ray` (unit direction) at which it enters the collider;
    // nothing when it misses, starts inside, or enters beyond maxDistance.
    virtual std::optional<float> RayEntry(const Ray& ray, float maxDistance) const = 0;
    // When the collider is an axis-aligned box in the world (nothing above
    // it is rotated), that box, exactly: a ray entering it does so at the
    // slab test's distance, the one RayEntry gives. False otherwise.
    virtual bool ExactWorldBox(Vec3& /*lo*/, Vec3& /*hi*/) const { return false; }

protected:
    Collider() = default;
    void OnEnable() final;
    void OnDisable() final;
    // Tells the physics world that the collider's shape changed.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    // Its world box (and, with `hierarchy`, its rigid body) must be found again.
    void WorldMoved(bool hierarchy);
    // Moves of its object or an ancestor, and changes of its object's layer.
    static void TransformChanged(void* collider, TransformChange change);

    bool isTrigger_ = false;
    PhysicsWorld* world_ = nullptr;  // set while registered
    std::size_t worldIndex_ = 0;     // in the world's list
    std::uint32_t broadSlot_ = 0;    // in the world's broad phase
    TransformWatch transformWatch_{&Collider::TransformChanged, this};  // watching while registered
};

// A box in the object's local space (centre and size), carried by the
// object's full world transform: translation, rotation and scale.
class BoxCollider final : public Collider {
public:
    // Authored: "center", "size" (and the collider's "isTrigger").
    static const TypeDescription& Describe();
    BoxCollider() = default;
    explicit BoxCollider(Vec3 size, Vec3 center = Vec3(0.0f)) : center_(center), size_(size) {}

    Vec3 Center() const { return center_; }
    void SetCenter(Vec3 center) {
        center_ = center;
        ShapeChanged();
    }
    Vec3 Size() const { return size_; }
    void SetSize(Vec3 size) {
        size_ = size;
        ShapeChanged();
    }

    Bounds WorldBounds() const override;
    std::optional<float> RayEntry(const Ray& ray, float maxDistance) const override;
    bool ExactWorldBox(Vec3& lo, Vec3& hi) const override;

private:
    Vec3 center_{0.0f};
    Vec3 size_{1.0f};
};

}  // namespace host
