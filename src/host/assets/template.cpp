/*
 * Gives template and scene assets their link from a parsed prototype to live objects. Both go
 * through InstantiateRoots, which throws until complete_ is set and then passes the prototype and
 * database to detail::Instantiate, so the prototype can be instantiated repeatedly.
 */
#include "host/assets/template.h"

#include "host/assets/prototype.h"
#include "host/assets/type_description.h"
#include "host/core/errors.h"

namespace host {

ObjectAsset::ObjectAsset(AssetDatabase& database)
    : database_(&database), prototype_(std::make_unique<detail::Prototype>()) {}

// Defined here because deleting through unique_ptr needs the full Prototype type, which the header
// only forward-declares.
ObjectAsset::~ObjectAsset() = default;

std::size_t ObjectAsset::ObjectCount() const { return prototype_->objects.size(); }

const std::vector<SourceRecord>& ObjectAsset::SourceRecords() const { return prototype_->records; }

std::vector<SceneObject*> ObjectAsset::InstantiateRoots(SceneObject* parent) const {
    if (!complete_) throw HostError("Instantiate: '" + AssetPath() + "' is still being read");
    return detail::Instantiate(*prototype_, *database_, parent);
}

SceneObject& Template::Instantiate(SceneObject* parent) const { return *InstantiateRoots(parent).front(); }

const TypeDescription* Template::RootComponentOfKind(std::string_view kind) const {
    const detail::Prototype& prototype = GetPrototype();
    if (prototype.objects.empty()) return nullptr;
    // Parents come before children, so the front object is the root; its components are indexes
    // into the prototype's flat list.
    for (int c : prototype.objects.front().components) {
        const TypeDescription* type = prototype.components[static_cast<std::size_t>(c)].type;
        if (type->IsOrDerivesFrom(kind)) return type;
    }
    return nullptr;
}

}  // namespace host
