#pragma once

// Reads the object format shared by templates and scenes into a prototype:
// objects, components and their fields, includes, and the blocks of object
// sources. Internal.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace host {
struct FieldDescription;
class TypeRegistry;
class ObjectSourceNode;
class SourcedObject;
}  // namespace host

namespace host::detail {

class IncludeResolver;
struct Prototype;

class ObjectReader {
public:
    ObjectReader(IncludeResolver& loader, std::string file, Prototype& prototype);

    // A template's root object; its name defaults to `defaultName`.
    void ReadRoot(const nlohmann::json& node, const std::string& defaultName);
    // A scene's root objects.
    void ReadRoots(const nlohmann::json& nodes);
    // Checks every field value read so far (references need the whole file).
    void Validate();

private:
    int ReadObject(const nlohmann::json& node, int parent, const std::string& scope, const std::string& defaultName,
                   const std::string& where);
    int ReadInclude(const nlohmann::json& node, int parent, const std::string& scope, const std::string& where);
    void ReadProperties(const nlohmann::json& node, int object, const std::string& scope);
    // The "components" and "children" of an object or an include.
    void ReadComponentsAndChildren(const nlohmann::json& node, int object, const std::string& scope);
    void ReadComponent(const nlohmann::json& node, int object, const std::string& scope, const std::string& where);
    void ReadTransform(const nlohmann::json& node, int object);
    // The blocks of registered object sources the object carries.
    void ReadSourceBlocks(const nlohmann::json& node, int object, const std::string& scope);
    void ReadOverrides(const nlohmann::json& node, int root, const std::string& scope);
    void RegisterId(const nlohmann::json& id, bool isObject, int index, const std::string& scope, int object,
                    const std::string& field);
    void AddValue(int component, const FieldDescription& field, nlohmann::json value, const std::string& scope,
                  std::string label);
    const std::string& PathOf(int object) const;
    [[noreturn]] void Fail(int object, const std::string& field, const std::string& problem) const;
    const TypeRegistry& Types() const;

    friend class host::ObjectSourceNode;
    friend class host::SourcedObject;

    struct Pending {
        int component;
        std::size_t value;
    };
    IncludeResolver& loader_;
    std::string file_;
    Prototype& prototype_;
    std::vector<Pending> pending_;
    int anonymousScopes_ = 0;
};

}  // namespace host::detail
