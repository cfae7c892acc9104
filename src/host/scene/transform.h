#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "host/core/object.h"
#include "host/math.h"

namespace host {

class SceneObject;
class SceneTree;
class TransformWatch;

// Position, rotation and scale of a scene object, relative to its parent.
// A transform lives and dies with its scene object and shares its liveness,
// so Ref<Transform> works like Ref<SceneObject>.
//
// World values are cached: the world matrix and rotation are computed when
// first read and kept until the local pose of this transform or of an
// ancestor changes, or the transform gets another parent. A change marks the
// transform and its subtree stale, stopping at transforms already stale (a
// stale transform's subtree is stale too); a read recomputes from the nearest
// up-to-date ancestor down.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Owner() const { return *owner_; }
    const std::shared_ptr<detail::LivenessBlock>& Liveness() const;

    Vec3 LocalPosition() const { return localPosition_; }
    // Inline: a tween sets thousands of these a frame.
    void SetLocalPosition(Vec3 position) {
        if (Same(position, localPosition_)) return;
        localPosition_ = position;
        MarkStale();
    }
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quat rotation);
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 scale) {
        if (Same(scale, localScale_)) return;
        localScale_ = scale;
        rootBasisKept_ = false;
        MarkStale();
    }
    Vec3 LocalEulerAngles() const { return ToEulerDegrees(localRotation_); }
    void SetLocalEulerAngles(Vec3 degrees);

    Vec3 Position() const { return Vec3(World().matrix[3]); }
    void SetPosition(Vec3 world);
    Quat Rotation() const { return World().rotation; }
    void SetRotation(Quat world);
    Vec3 EulerAngles() const { return ToEulerDegrees(Rotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(EulerDegrees(degrees)); }
    // World scale as far as a scale vector can express it (exact without skew).
    Vec3 LossyScale() const;

    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }

    Mat4 LocalMatrix() const;
    Mat4 LocalToWorldMatrix() const { return World().matrix; }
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

    // Changes (to a new value) after the world pose of this transform may
    // have changed: a cache of something derived from the world pose that
    // keeps the version it read along with it is up to date while the two
    // match. Reading it brings the cached world pose up to date, so the next
    // change is counted.
    std::uint64_t WorldVersion() const {
        World();
        return worldVersion_;
    }

private:
    friend class SceneTree;    // tells a transform it has a new parent
    friend class SceneObject;  // tells its watches when its layer changes
    friend class TransformWatch;

    struct WorldPose {
        Mat4 matrix{1.0f};
        Quat rotation = IdentityRotation();
    };
    const WorldPose& World() const {
        if (stale_) Refresh();
        return world_;
    }
    const Mat4& InverseWorld() const;
    void Refresh() const;
    void ComputeFromParent(const Transform* parent) const;
    // The local pose changed: the world poses here and below are stale.
    void MarkStale() {
        if (!stale_) MarkFreshStale();  // a stale one's subtree is stale already
    }
    void MarkFreshStale();
    // Whether a setter's value is the one held, with one branch.
    static bool Same(Vec3 a, Vec3 b) { return (a.x == b.x) & (a.y == b.y) & (a.z == b.z); }
    static bool Same(const Quat& a, const Quat& b) { return (a.x == b.x) & (a.y == b.y) & (a.z == b.z) & (a.w == b.w); }
    // The transform has another parent: its whole subtree is told, stale
    // or not (a cache of where things sit in the hierarchy may hang on it).
    void ParentChanged();
    // This transform's world pose became stale (with `hierarchy`, its place
    // in the hierarchy changed too). The one place where something that
    // keeps world-derived values is told: its watches (TransformWatch). A
    // change under a transform that is stale already tells nothing, so what
    // is told must read the world pose (WorldVersion() will do) once it has
    // caught up, or it will not be told again.
    void WorldChanged(bool hierarchy);
    // Something of the object itself that world-derived values keep (its
    // layer) changed: the watches that hear object changes are told.
    void ObjectChanged() const;

    // What a setter reads and writes, together at the front (a tweened
    // transform costs a frame one cache line); the cached world poses after.
    SceneObject* owner_;
    mutable bool stale_ = true;
    mutable bool inverseStale_ = true;
    // The cached world matrix's rotation and scale columns are this root's
    // own local ones: a root that only moved refreshes its position alone.
    mutable bool rootBasisKept_ = false;
    Vec3 localPosition_{0.0f};
    Quat localRotation_ = IdentityRotation();
    Vec3 localScale_{1.0f};
    std::uint64_t worldVersion_ = 0;
    TransformWatch* watches_ = nullptr;  // told when the world pose turns stale
    mutable WorldPose world_;
    mutable Mat4 worldToLocal_{1.0f};
};

}  // namespace host
