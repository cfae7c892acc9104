#include "host/scene/scene_object.h"

#include <fmt/format.h>

#include "host/core/errors.h"
#include "host/host.h"

namespace host {

SceneObject::SceneObject(Host& host, std::string name) : host_(&host), transform_(*this) { SetName(std::move(name)); }

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount)
        throw HostError(fmt::format("SceneObject '{}': layer {} is outside 0..{}", Name(), layer, kLayerCount - 1));
    layer_ = layer;
    transform_.ObjectChanged();  // colliders keep their object's layer
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (IsAlive() && !destroying_) host_->SyncTree(*this);
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    if (!IsAlive()) throw HostError(fmt::format("AddComponent: the object '{}' has been destroyed", Name()));
    component->owner_ = this;
    component->destroying_ = destroying_;
    Component& added = *component;
    components_.push_back(std::move(component));
    host_->SyncComponent(added);
}

void SceneObject::SetSceneOfSubtree(Scene& scene) {
    scene_ = &scene;
    for (auto& child : children_) child->SetSceneOfSubtree(scene);
}

}  // namespace host
