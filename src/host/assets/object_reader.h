#pragma once

// Reads the object format shared by templates and scenes into a prototype:
// objects, components and their fields, includes, boards. Internal.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace host {
class BoardLegend;
struct FieldDescription;
}  // namespace host

namespace host::detail {

class AssetLoader;
struct Prototype;

class ObjectReader {
public:
    ObjectReader(AssetLoader& loader, std::string file, Prototype& prototype);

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
    // `boardId`: the board object's id, or empty; its player cube is then
    // "<boardId>/player" to references of this file.
    void ReadBoard(const nlohmann::json& node, int object, const std::string& scope, const std::string& boardId);
    void ReadOverrides(const nlohmann::json& node, int root, const std::string& scope);
    void RegisterId(const nlohmann::json& id, bool isObject, int index, const std::string& scope, int object,
                    const std::string& field);
    void AddValue(int component, const FieldDescription& field, nlohmann::json value, const std::string& scope,
                  std::string label);
    const std::string& PathOf(int object) const;
    [[noreturn]] void Fail(int object, const std::string& field, const std::string& problem) const;

    struct Pending {
        int component;
        std::size_t value;
    };
    AssetLoader& loader_;
    std::string file_;
    Prototype& prototype_;
    std::vector<Pending> pending_;
    int anonymousScopes_ = 0;
};

// Reads a legend's entries (a "BoardLegend" asset, or one written inside a
// board); `fieldPrefix` leads the field names in messages.
void ReadLegend(BoardLegend& legend, const nlohmann::json& node, AssetLoader& loader, const std::string& file,
                const std::string& objectPath, const std::string& fieldPrefix);

}  // namespace host::detail
