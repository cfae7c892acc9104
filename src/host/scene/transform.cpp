#include "host/scene/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "host/core/errors.h"
#include "host/host.h"
#include "host/physics/collider.h"

namespace host {

const std::shared_ptr<detail::LivenessBlock>& Transform::Liveness() const { return owner_->Liveness(); }

Mat4 Transform::LocalMatrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

void Transform::ComputeWorld() const {
    if (const Transform* parent = Parent()) {
        parent->UpdateWorld();
        world_ = parent->world_ * LocalMatrix();
        worldRotation_ = parent->worldRotation_ * localRotation_;
    } else {
        world_ = LocalMatrix();
        worldRotation_ = localRotation_;
    }
    worldDirty_ = false;
    inverseDirty_ = true;
}

Mat4 Transform::WorldToLocalMatrix() const {
    UpdateWorld();
    if (inverseDirty_) {
        worldInverse_ = glm::inverse(world_);
        inverseDirty_ = false;
    }
    return worldInverse_;
}

Vec3 Transform::Position() const {
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 world) {
    const Transform* parent = Parent();
    localPosition_ = parent ? parent->InverseTransformPoint(world) : world;
    Moved();
}

Quat Transform::Rotation() const {
    UpdateWorld();
    return worldRotation_;
}

void Transform::SetRotation(Quat world) {
    const Transform* parent = Parent();
    localRotation_ = glm::normalize(parent ? glm::inverse(parent->Rotation()) * world : world);
    Moved();
}

void Transform::ObjectChanged() {
    for (Collider* c = colliders_; c; c = c->nextOnTransform_) c->WorldMoved(false);
}

void Transform::Invalidate() {
    worldDirty_ = true;
    inverseDirty_ = true;
    for (Collider* c = colliders_; c; c = c->nextOnTransform_) c->WorldMoved(false);
    for (std::size_t i = 0; i < owner_->ChildCount(); ++i) {
        Transform& child = owner_->ChildAt(i).GetTransform();
        if (!child.worldDirty_) child.Invalidate();
    }
}

void Transform::HierarchyChanged() {
    worldDirty_ = true;
    inverseDirty_ = true;
    for (Collider* c = colliders_; c; c = c->nextOnTransform_) c->WorldMoved(true);
    for (std::size_t i = 0; i < owner_->ChildCount(); ++i) owner_->ChildAt(i).GetTransform().HierarchyChanged();
}

Vec3 Transform::LossyScale() const {
    // Undo the world rotation; what is left on the diagonal is the scale.
    const glm::mat3 rs(LocalToWorldMatrix());
    const glm::mat3 s = glm::mat3_cast(glm::inverse(Rotation())) * rs;
    return {s[0][0], s[1][1], s[2][2]};
}

Vec3 Transform::TransformPoint(Vec3 local) const { return Vec3(LocalToWorldMatrix() * Vec4(local, 1.0f)); }

Vec3 Transform::InverseTransformPoint(Vec3 world) const { return Vec3(WorldToLocalMatrix() * Vec4(world, 1.0f)); }

Vec3 Transform::TransformVector(Vec3 local) const { return Vec3(LocalToWorldMatrix() * Vec4(local, 0.0f)); }

Transform* Transform::Parent() const {
    SceneObject* parent = owner_->Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    Host& host = owner_->GetHost();
    host.Tree().SetParent(*owner_, parent ? &parent->Owner() : nullptr, host.Scenes(), worldPositionStays);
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
    for (const Transform* t = this; t; t = t->Parent())
        if (t == &ancestor) return true;
    return false;
}

}  // namespace host
