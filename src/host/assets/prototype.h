#pragma once

// The parsed, checked form of a template or scene: flat lists of objects and
// components in creation order, with their authored field values. Internal to
// the asset readers.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/assets/asset.h"
#include "host/assets/source_record.h"
#include "host/assets/type_description.h"
#include "host/core/errors.h"
#include "host/core/ref.h"
#include "host/math.h"
#include "host/scene/layers.h"

namespace host {
class Asset;
class AssetDatabase;
class Host;
class SceneObject;
class TypeDescription;
struct FieldDescription;
}  // namespace host

namespace host::detail {

struct FieldValue {
    const FieldDescription* field = nullptr;
    // Shared by every copy an include makes: a template included many times
    // holds its authored values once.
    std::shared_ptr<const nlohmann::json> value;
    std::string scope;  // prefix of the in-file ids this value names
    std::string file;   // where it was authored, for messages
    std::string label;  // "Label.text"
    // The value decoded when its file was read (shared like `value`); null
    // when each instance decodes it from the JSON.
    std::shared_ptr<const PreparedSetter> prepared;
    // The object (or component) of the prototype a reference value names,
    // -1 for none.
    int localIndex = -1;
    bool localIsObject = false;
    // The assets the prepared value holds: when one is gone (forgotten), the
    // value is decoded again so the path is read anew.
    std::vector<Ref<Asset>> assets;
};

struct ComponentPrototype {
    const TypeDescription* type = nullptr;
    int object = -1;
    bool enabled = true;
    std::vector<FieldValue> values;
};

struct ObjectPrototype {
    int parent = -1;  // index of the parent, -1 for a root
    std::string name;
    std::string tag = kUntaggedTag;
    int layer = kDefaultLayer;
    bool active = true;
    Vec3 position{0.0f};
    Quat rotation = IdentityRotation();
    Vec3 scale{1.0f};
    std::string path;  // names from the root, for messages
    std::string file;  // where it was authored
    std::vector<int> components;
};

struct LocalEntry {
    bool isObject = true;
    int index = -1;
};

// How large one template or scene may grow through its includes and boards:
// far beyond any level, yet small enough that a few tiny files including each
// other many times over cannot exhaust the memory.
inline constexpr std::size_t kMaxPrototypeObjects = 50000;
inline constexpr std::size_t kMaxPrototypeComponents = 200000;
inline constexpr int kMaxIncludeDepth = 32;

// A template or scene would pass one of those bounds.
class PrototypeLimitError : public HostError {
public:
    using HostError::HostError;
};

struct Prototype {
    std::vector<ObjectPrototype> objects;  // parents before children
    std::vector<ComponentPrototype> components;
    std::unordered_map<std::string, LocalEntry> ids;  // scoped ids ("shell/runner")
    std::vector<SourceRecord> records;  // what object sources kept
    std::vector<int> recordObjects;     // the object that carried each one's block
    int includeDepth = 0;               // how deep includes nest in it (0: none)

    std::vector<int> Roots() const;
    // Copies `source` below `parent` (or as a root); its ids and the scopes of
    // its values get `scope` in front. Returns the index of its first root.
    // Throws PrototypeLimitError, before copying anything, when the result
    // would pass a bound.
    int Append(const Prototype& source, int parent, const std::string& scope);
    // Recomputes object paths (after names changed).
    void RefreshPaths(int from);
};

// Builds fresh objects from a prototype, wires their references and runs
// their creation steps once everything is in place. Nothing is left behind
// when it fails. Returns the roots.
std::vector<SceneObject*> Instantiate(const Prototype& prototype, AssetDatabase& database, SceneObject* parent);

}  // namespace host::detail
