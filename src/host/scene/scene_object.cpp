#include "host/scene/scene_object.h"

#include <fmt/format.h>

#include "host/core/errors.h"
#include "host/scene/scene_tree.h"

namespace host {

SceneObject::SceneObject(Host& host, SceneTree& tree, std::string name) : host_(&host), tree_(&tree), transform_(*this) {
    SetName(std::move(name));
}

SceneObject::~SceneObject() = default;

void SceneObject::Renamed() { tree_->Changed(); }

void SceneObject::SetTag(std::string tag) {
    if (tag == tag_) return;
    tag_ = std::move(tag);
    tagBit_ = tree_->Tags().BitOf(tag_);
    TagTable::NoteTagSet();  // casts that keep hits by tag see the new one
    tree_->Changed();  // searches by tag find it, or no longer do
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount)
        throw HostError(fmt::format("SceneObject '{}': layer {} is outside 0..{}", Name(), layer, kLayerCount - 1));
    layer_ = layer;
    transform_.ObjectChanged();  // its watches may keep the layer
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    tree_->SyncActivity(*this);
}

void SceneObject::Attach(std::unique_ptr<Component> component, const detail::FrameTraits& traits) {
    tree_->AddComponent(*this, std::move(component), traits);
}

}  // namespace host
