#include "host/assets/template.h"

#include "host/assets/prototype.h"
#include "host/core/errors.h"

namespace host {

ObjectAsset::ObjectAsset(AssetDatabase& database)
    : database_(&database), prototype_(std::make_unique<detail::Prototype>()) {}

ObjectAsset::~ObjectAsset() = default;

std::size_t ObjectAsset::ObjectCount() const { return prototype_->objects.size(); }

const std::vector<PlacedBoard>& ObjectAsset::Boards() const { return prototype_->boards; }

std::vector<SceneObject*> ObjectAsset::InstantiateRoots(SceneObject* parent) const {
    if (!complete_) throw HostError("Instantiate: '" + AssetPath() + "' is still being read");
    return detail::Instantiate(*prototype_, *database_, parent);
}

SceneObject& Template::Instantiate(SceneObject* parent) const { return *InstantiateRoots(parent).front(); }

}  // namespace host
