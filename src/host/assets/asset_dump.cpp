/*
 * Builds JSON dumps of scene objects and assets. Components and ordinary assets share one path,
 * which looks up the type's description and copies its fields, while object trees are walked
 * recursively. The ordered JSON type keeps members in insertion order, so dumps read in the order
 * written here.
 */
#include "host/assets/asset_dump.h"

#include <nlohmann/json.hpp>

#include "host/assets/codecs.h"
#include "host/assets/template.h"
#include "host/assets/type_registry.h"
#include "host/host.h"

namespace host {

namespace {
using nlohmann::ordered_json;

ordered_json DescribedFields(const Object& object, const TypeRegistry& types) {
    const TypeDescription* type = types.DescriptionOf(object);
    ordered_json out;
    out["kind"] = type ? type->Kind() : SimpleTypeName(typeid(object));
    // A type without a description still gets its kind, taken from the C++ type name.
    if (!type) return out;
    // DumpFields returns JSON text; parsing it lets the fields nest as values instead of appearing
    // as one quoted string.
    const ordered_json fields = ordered_json::parse(type->DumpFields(type->Self(object)));
    for (const auto& [key, value] : fields.items()) out[key] = value;
    return out;
}

ordered_json DumpTree(const SceneObject& object) {
    ordered_json out;
    out["name"] = object.Name();
    out["tag"] = object.Tag();
    out["layer"] = object.Layer();
    out["active"] = object.ActiveSelf();
    const Transform& transform = object.GetTransform();
    out["transform"] = {{"position", ordered_json::parse(Codec<Vec3>::Dump(transform.LocalPosition()))},
                        {"rotation", ordered_json::parse(Codec<Quat>::Dump(transform.LocalRotation()))},
                        {"scale", ordered_json::parse(Codec<Vec3>::Dump(transform.LocalScale()))}};
    // Created as an array, so an object without components shows [] and not null.
    ordered_json components = ordered_json::array();
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        const Component& component = object.ComponentAt(i);
        // Destroyed components can still be listed on the object; they are skipped, as are dead
        // children below.
        if (!component.IsAlive()) continue;
        ordered_json entry = DescribedFields(component, object.GetHost().Types());
        // Written only when false, so a component without the entry is enabled.
        if (!component.Enabled()) entry["enabled"] = false;
        components.push_back(std::move(entry));
    }
    out["components"] = std::move(components);
    ordered_json children = ordered_json::array();
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        if (object.ChildAt(i).IsAlive()) children.push_back(DumpTree(object.ChildAt(i)));
    out["children"] = std::move(children);
    return out;
}
}  // namespace

std::string DumpObject(const SceneObject& object) { return DumpTree(object).dump(2); }

std::string DumpAsset(const Asset& asset, const TypeRegistry& types) {
    ordered_json out;
    // Templates and scenes are summed up by their object count; their contents are not dumped.
    if (auto* objects = dynamic_cast<const ObjectAsset*>(&asset)) {
        out["kind"] = dynamic_cast<const Template*>(&asset) ? "Template" : "Scene";
        out["path"] = asset.AssetPath();
        out["objects"] = objects->ObjectCount();
        return out.dump(2);
    }
    out = DescribedFields(asset, types);
    out["path"] = asset.AssetPath();
    return out.dump(2);
}

}  // namespace host
