/*
 * Keeps world poses lazily in step with local ones. A setter that really changes a value marks
 * this transform and its subtree stale and tells the linked watches; the next world read gathers
 * the stale ancestors and recomputes them from the top down. The world-space setters convert into
 * the parent's space and then go through the local setters, so they share the same change check
 * and marking. Hierarchy queries read the owning object and its scene, which hold the actual tree.
 */
#include "host/scene/transform.h"

#include <algorithm>

#include "host/core/errors.h"
#include "host/scene/scene.h"
#include "host/scene/scene_object.h"
#include "host/scene/scene_tree.h"
#include "host/scene/transform_watch.h"

namespace host {

Transform::~Transform() {
    // Watches may outlive the transform (on another object): they stop here.
    while (watches_) watches_->Unwatch();
}

const std::shared_ptr<detail::LivenessBlock>& Transform::Liveness() const { return owner_->Liveness(); }

void TransformWatch::Watch(Transform& transform) {
    if (watched_ == &transform) return;
    Unwatch();
    watched_ = &transform;
    // New watches go in at the head, so one linked from inside a callback is not told of the
    // change being delivered.
    next_ = transform.watches_;
    if (next_) next_->previous_ = this;
    transform.watches_ = this;
}

void TransformWatch::Unwatch() {
    if (!watched_) return;
    // No previous watch means this one is the list head, which the transform itself points to.
    if (previous_) previous_->next_ = next_;
    else watched_->watches_ = next_;
    if (next_) next_->previous_ = previous_;
    watched_ = nullptr;
    previous_ = next_ = nullptr;
}

void Transform::SetLocalRotation(Quat rotation) {
    // Normalizing before the comparison makes a scaled copy of the held rotation count as no
    // change.
    rotation = glm::normalize(rotation);
    if (Same(rotation, localRotation_)) return;
    localRotation_ = rotation;
    rootBasisKept_ = false;
    MarkStale();
}

void Transform::SetLocalEulerAngles(Vec3 degrees) {
    const Quat rotation = EulerDegrees(degrees);
    if (Same(rotation, localRotation_)) return;
    localRotation_ = rotation;
    // Without this a root would take the position-only path in ComputeFromParent and keep its old
    // rotation columns.
    rootBasisKept_ = false;
    MarkStale();
}

namespace {

// Translation * rotation * scale, written out.
inline Mat4 Compose(Vec3 position, const Quat& rotation, Vec3 scale) {
    Mat4 m = glm::mat4_cast(rotation);
    // Scaling the columns applies scale before rotation. With scale.x 2, no rotation and position
    // (5, 0, 0), the point (1, 0, 0) lands on (7, 0, 0).
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(position, 1.0f);
    return m;
}

// parent * local for a local matrix whose last row is (0, 0, 0, 1): the same
// sums as the general product without its terms that are zero.
inline Mat4 TimesAffine(const Mat4& parent, const Mat4& local) {
    Mat4 out;
    // The first three local columns have w 0 and the last has w 1, so the parent's translation
    // enters the last column alone.
    for (int c = 0; c < 3; ++c) out[c] = parent[0] * local[c].x + parent[1] * local[c].y + parent[2] * local[c].z;
    out[3] = parent[0] * local[3].x + parent[1] * local[3].y + parent[2] * local[3].z + parent[3];
    return out;
}

}  // namespace

Mat4 Transform::LocalMatrix() const { return Compose(localPosition_, localRotation_, localScale_); }

// The parent's cached pose is read directly, without a staleness check, so the caller must have
// brought it up to date first.
void Transform::ComputeFromParent(const Transform* parent) const {
    if (!parent && rootBasisKept_) {
        // A root that only moved (a slide, a position tween): the same
        // matrix as composing it again.
        world_.matrix[3] = Vec4(localPosition_, 1.0f);
        stale_ = false;
        return;
    }
    const Mat4 local = Compose(localPosition_, localRotation_, localScale_);
    if (parent) {
        world_.matrix = TimesAffine(parent->world_.matrix, local);
        world_.rotation = parent->world_.rotation * localRotation_;
    } else {
        world_.matrix = local;
        world_.rotation = localRotation_;
    }
    // A child's world columns also contain its parent's rotation and scale, so the shortcut is
    // left to roots.
    rootBasisKept_ = !parent;
    stale_ = false;
}

void Transform::Refresh() const {
    // The stale part of the parent chain, nearest first; a chain longer than
    // the buffer has its upper part brought up to date first.
    constexpr int kBatch = 32;
    const Transform* chain[kBatch];
    int count = 0;
    const Transform* t = this;
    while (t && t->stale_ && count < kBatch) {
        chain[count++] = t;
        t = t->Parent();
    }
    // With 40 stale transforms in a row, the 32 nearest are gathered and this call updates the 8
    // above them, leaving t fresh for the walk down.
    if (t && t->stale_) t->Refresh();
    // t: the fresh parent of the topmost stale transform gathered (or none).
    while (count > 0) {
        const Transform* next = chain[--count];
        next->ComputeFromParent(t);
        t = next;
    }
}

void Transform::MarkFreshStale() {
    WorldChanged(false);
    // MarkStale returns at once for a child that is already stale, which cuts off that whole
    // branch.
    for (const auto& child : owner_->children_) child->transform_.MarkStale();
}

void Transform::ParentChanged() {
    WorldChanged(true);
    // Calls itself on every child whatever its stale flag, since watches must hear of a hierarchy
    // change even where the pose was already stale.
    for (const auto& child : owner_->children_) child->transform_.ParentChanged();
}

void Transform::WorldChanged(bool hierarchy) {
    // The flags are set before the watches are told, so a callback reading this transform's pose
    // does not get the old cached one.
    stale_ = true;
    inverseStale_ = true;
    if (hierarchy) rootBasisKept_ = false;
    ++worldVersion_;
    const TransformChange change = hierarchy ? TransformChange::Hierarchy : TransformChange::Pose;
    for (TransformWatch* w = watches_; w;) {
        TransformWatch* next = w->next_;  // the callback may unwatch
        w->Tell(change);
        w = next;
    }
}

void Transform::ObjectChanged() const {
    for (TransformWatch* w = watches_; w;) {
        TransformWatch* next = w->next_;
        w->Tell(TransformChange::Object);
        w = next;
    }
}

const Mat4& Transform::InverseWorld() const {
    // World() comes first because refreshing the matrix leaves the inverse's own flag set; the
    // inverse is computed once per change, and only if asked for.
    const WorldPose& world = World();
    if (inverseStale_) {
        worldToLocal_ = glm::inverse(world.matrix);
        inverseStale_ = false;
    }
    return worldToLocal_;
}

Mat4 Transform::WorldToLocalMatrix() const { return InverseWorld(); }

void Transform::SetPosition(Vec3 world) {
    const Transform* parent = Parent();
    // Under an unrotated, unscaled parent at (10, 0, 0), world (12, 0, 0) becomes local (2, 0, 0).
    SetLocalPosition(parent ? parent->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quat world) {
    const Transform* parent = Parent();
    // World rotation is parent * local, so the parent's inverse has to be multiplied on the left.
    SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * world : world);
}

Vec3 Transform::LossyScale() const {
    // Undo the world rotation; what is left on the diagonal is the scale.
    const glm::mat3 rs(World().matrix);
    // The matrix holds rotation * scale, so the inverse rotation leaves the scale; any skew ends
    // up off the diagonal and is dropped.
    const glm::mat3 s = glm::mat3_cast(glm::inverse(Rotation())) * rs;
    return {s[0][0], s[1][1], s[2][2]};
}

// The w of 1 brings the translation in; TransformVector passes 0 to leave it out.
Vec3 Transform::TransformPoint(Vec3 local) const { return Vec3(World().matrix * Vec4(local, 1.0f)); }

Vec3 Transform::InverseTransformPoint(Vec3 world) const { return Vec3(InverseWorld() * Vec4(world, 1.0f)); }

Vec3 Transform::TransformVector(Vec3 local) const { return Vec3(World().matrix * Vec4(local, 0.0f)); }

Transform* Transform::Parent() const {
    SceneObject* parent = owner_->Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    owner_->tree_->SetParent(*owner_, parent ? &parent->Owner() : nullptr, worldPositionStays);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (Transform* p = t->Parent()) t = p;
    return *t;
}

std::size_t Transform::ChildCount() const { return owner_->ChildCount(); }

Transform& Transform::GetChild(std::size_t index) const {
    if (index >= owner_->ChildCount()) throw HostError("Transform::GetChild: index out of range");
    return owner_->ChildAt(index).GetTransform();
}

// An empty path gives this transform, and a trailing slash is ignored. Among children of the same
// name the first is taken, with no return to a later one if the rest of the path fails below it.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const Transform* next = nullptr;
        const SceneObject& object = *current->owner_;
        for (std::size_t i = 0; i < object.ChildCount(); ++i)
            if (SceneObject& child = object.ChildAt(i); child.Name() == name) {
                next = &child.GetTransform();
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

// A linear search through the siblings, so the cost grows with their number. The result 0 also
// stands for an object not found in the list.
std::size_t Transform::SiblingIndex() const {
    if (const SceneObject* parent = owner_->Parent()) {
        for (std::size_t i = 0; i < parent->ChildCount(); ++i)
            if (&parent->ChildAt(i) == owner_) return i;
        return 0;
    }
    const Scene& scene = owner_->GetScene();
    for (std::size_t i = 0; i < scene.RootCount(); ++i)
        if (&scene.RootAt(i) == owner_) return i;
    return 0;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The walk starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->Parent())
        if (t == &ancestor) return true;
    return false;
}

}  // namespace host
