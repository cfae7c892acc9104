/*
 * Keeps the lookup tables that link kind names and C++ types to their descriptions, and block keys
 * to object sources. Add and AddObjectSource turn down reserved and duplicate names before
 * storing, so the Find methods never have to settle a conflict. Descriptions are held by plain
 * pointer and must outlive the registry, whereas object sources are stored by value.
 */
#include "host/assets/type_registry.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "host/assets/object_source.h"
#include "host/core/errors.h"
#include "host/core/object.h"
#include "host/core/type_name.h"

namespace host {

namespace {
constexpr std::array kBuiltInKinds{"Template", "Scene", "BuildList", "SceneObject"};
}  // namespace

bool IsBuiltInAssetKind(std::string_view kind) {
    for (const char* known : kBuiltInKinds)
        if (kind == known) return true;
    return false;
}

void TypeRegistry::Add(const TypeDescription& type) {
    if (IsBuiltInAssetKind(type.Kind()))
        throw HostError(fmt::format("TypeRegistry: '{}' is a kind of the asset format itself", type.Kind()));
    auto known = byKind_.find(type.Kind());
    if (known != byKind_.end()) {
        // Identity is judged by address: the same description again is harmless, but a different
        // one under the same kind is a conflict.
        if (known->second == &type) return;
        throw HostError(fmt::format("TypeRegistry: two types use the kind name '{}'", type.Kind()));
    }
    byKind_.emplace(type.Kind(), &type);
    byType_[type.Type()] = &type;
}

const TypeDescription* TypeRegistry::Find(std::string_view kind) const {
    auto it = byKind_.find(kind);
    return it == byKind_.end() ? nullptr : it->second;
}

const TypeDescription* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// For a polymorphic object typeid gives the dynamic type, so an unregistered subclass yields
// nullptr even when its base is registered.
const TypeDescription* TypeRegistry::DescriptionOf(const Object& object) const { return Find(typeid(object)); }

std::string TypeRegistry::KindOf(const Object& object) const {
    if (const TypeDescription* type = DescriptionOf(object)) return type->Kind();
    return SimpleTypeName(typeid(object));
}

std::vector<const TypeDescription*> TypeRegistry::All() const {
    std::vector<const TypeDescription*> out;
    for (const auto& [kind, type] : byKind_) out.push_back(type);
    return out;
}

void TypeRegistry::AddObjectSource(std::string key, ObjectSource source) {
    if (std::find(kObjectFormatKeys.begin(), kObjectFormatKeys.end(), key) != kObjectFormatKeys.end())
        throw HostError(fmt::format("TypeRegistry: '{}' is a property of the object format itself", key));
    if (key.empty() || !source) throw HostError("TypeRegistry: an object source needs a key and a function");
    // emplace leaves an existing entry in place and reports false, so a duplicate key throws while
    // the first source stays registered.
    if (!sources_.emplace(key, std::move(source)).second)
        throw HostError(fmt::format("TypeRegistry: two object sources use the key '{}'", key));
}

const ObjectSource* TypeRegistry::FindObjectSource(std::string_view key) const {
    auto it = sources_.find(key);
    // Map nodes do not move, so this pointer stays valid when more sources are added.
    return it == sources_.end() ? nullptr : &it->second;
}

std::vector<std::string> TypeRegistry::ObjectSourceKeys() const {
    std::vector<std::string> out;
    for (const auto& [key, source] : sources_) out.push_back(key);
    return out;
}

}  // namespace host
