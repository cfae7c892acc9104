#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "host/assets/type_description.h"
#include "host/core/type_name.h"

namespace host {

class JsonValue;
class Object;
class ObjectSourceNode;

// Expands a block of a template or scene object into children of that object
// (host/assets/object_source.h).
using ObjectSource = std::function<void(const JsonValue& block, ObjectSourceNode& node)>;

// The component and asset kinds assets can name, by kind name and C++ type,
// and the object sources their objects can carry blocks for.
// Each host owns one (Host::Types()); every layer lists its kinds in one
// registration function (host::RegisterHostTypes and the layers above it),
// which the program calls in layer order when it makes its host.
class TypeRegistry {
public:
    // Registers a type; registering the same description again does nothing.
    // Throws HostError when another type already uses the kind name, or the
    // name is one of the asset formats' own kinds.
    void Add(const TypeDescription& type);

    const TypeDescription* Find(std::string_view kind) const;
    const TypeDescription* Find(std::type_index type) const;
    template <class T>
    const TypeDescription* Find() const {
        return Find(std::type_index(typeid(T)));
    }
    // The description of an object's exact type, or nullptr.
    const TypeDescription* DescriptionOf(const Object& object) const;
    // The kind name of an object's type, or its C++ name when it has none.
    std::string KindOf(const Object& object) const;
    // The kind name of a type, or its C++ name when it has none.
    template <class T>
    std::string KindName() const {
        if (const TypeDescription* type = Find<T>()) return type->Kind();
        return SimpleTypeName<T>();
    }

    std::vector<const TypeDescription*> All() const;

    // Objects of templates and scenes may carry a block `key` that `source`
    // expands. Throws HostError when the key is taken or is one of the
    // object format's own properties.
    void AddObjectSource(std::string key, ObjectSource source);
    const ObjectSource* FindObjectSource(std::string_view key) const;
    // The keys, sorted.
    std::vector<std::string> ObjectSourceKeys() const;

private:
    std::map<std::string, const TypeDescription*, std::less<>> byKind_;
    std::map<std::type_index, const TypeDescription*> byType_;
    std::map<std::string, ObjectSource, std::less<>> sources_;
};

// Kinds the asset formats define themselves.
bool IsBuiltInAssetKind(std::string_view kind);

}  // namespace host
