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

Mat4 Transform::LocalToWorldMatrix() const {
    const Transform* parent = Parent();
    return parent ? parent->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

Mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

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
    const Transform* parent = Parent();
    return parent ? parent->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quat world) {
    const Transform* parent = Parent();
    localRotation_ = glm::normalize(parent ? glm::inverse(parent->Rotation()) * world : world);
    Moved();
}

void Transform::ObjectChanged() {
    for (Collider* c = colliders_; c; c = c->nextOnTransform_) c->WorldMoved(false);
}

void Transform::Moved(bool hierarchy) {
    for (Collider* c = colliders_; c; c = c->nextOnTransform_) c->WorldMoved(hierarchy);
    for (const auto& child : owner_->children_) child->transform_.Moved(hierarchy);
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

Transform* Transform::Parent() const { return owner_->parent_ ? &owner_->parent_->transform_ : nullptr; }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    SceneObject& self = *owner_;
    if (!self.IsAlive()) throw HostError("SetParent: the object has been destroyed");
    SceneObject* newParent = parent ? &parent->Owner() : nullptr;
    if (newParent == self.parent_) return;
    if (newParent && (newParent == &self || parent->IsChildOf(*this)))
        throw HostError("SetParent: an object cannot become a child of itself or of its descendants");
    if (newParent && !newParent->IsAlive()) throw HostError("SetParent: the new parent has been destroyed");
    // A child joining a subtree in the middle of its destruction would die
    // with it without its own disable and destroy callbacks.
    if (newParent && newParent->destroying_) throw HostError("SetParent: the new parent is being destroyed");

    const Vec3 worldPosition = Position();
    const Quat worldRotation = Rotation();
    const Vec3 worldScale = LossyScale();

    Host& host = self.GetHost();
    // Looked up before detaching: it may throw.
    Scene* rootScene = newParent ? nullptr : &host.Scenes().ActiveScene();
    std::unique_ptr<SceneObject> owned = host.DetachObject(self);
    if (newParent) host.AttachChild(std::move(owned), *newParent);
    else host.AttachRoot(std::move(owned), *rootScene);

    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const Vec3 parentScale = newParent ? newParent->transform_.LossyScale() : Vec3(1.0f);
        for (int i = 0; i < 3; ++i) localScale_[i] = parentScale[i] != 0.0f ? worldScale[i] / parentScale[i] : 0.0f;
    }
    Moved(true);
    if (!self.destroying_) host.SyncTree(self);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (Transform* p = t->Parent()) t = p;
    return *t;
}

std::size_t Transform::ChildCount() const { return owner_->children_.size(); }

Transform& Transform::GetChild(std::size_t index) const {
    if (index >= owner_->children_.size()) throw HostError("Transform::GetChild: index out of range");
    return owner_->children_[index]->transform_;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (const auto& child : current->owner_->children_)
            if (child->Name() == name) {
                next = &child->transform_;
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

std::size_t Transform::SiblingIndex() const {
    const auto& list = owner_->parent_ ? owner_->parent_->children_ : owner_->scene_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == owner_) return i;
    return 0;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->Parent())
        if (t == &ancestor) return true;
    return false;
}

}  // namespace host
