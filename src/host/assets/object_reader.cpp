/*
 * Builds a Prototype from parsed JSON: nested nodes become flat lists of objects and components
 * that refer to each other by index, plus a map from scoped ids to those indices. The first pass
 * walks the nodes, splices in included templates, runs registered source blocks and queues field
 * values undecoded. Validate must follow it and decodes the queue once the file's ids are all
 * known, so a reference may name something written later. Source blocks edit the same prototype
 * and feed the same queue through the reader. A problem ends the read with an exception.
 */
#include "host/assets/object_reader.h"

#include <algorithm>
#include <array>
#include <span>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "host/assets/asset_error.h"
#include "host/assets/include_resolver.h"
#include "host/assets/object_source.h"
#include "host/assets/codecs.h"
#include "host/assets/prototype.h"
#include "host/assets/template.h"
#include "host/assets/type_registry.h"

namespace host::detail {

namespace {

constexpr std::array<std::string_view, 8> kObjectKeys{"name",      "id",         "tag",      "layer",
                                                      "active", "transform", "components", "children"};
// Checked without the registered source keys, so a source block written beside "include" is
// reported as an unknown property.
constexpr std::array<std::string_view, 10> kIncludeKeys{"include", "name", "id",  "tag",        "layer",
                                                        "active",  "transform", "set", "components", "children"};
constexpr std::array<std::string_view, 3> kTransformKeys{"position", "rotation", "scale"};

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::string KeyList(std::span<const std::string_view> keys) { return fmt::format("{}", fmt::join(keys, ", ")); }

std::string Excerpt(const nlohmann::json& value) { return JsonValue(&value).Excerpt(); }

// References of a value being checked: ids of the file's prototype (with the
// value's scope) and assets through the loader.
class PrototypeResolver final : public ReferenceResolver {
public:
    // Keeps references to the loader and the scope string, so both must outlive the resolver. A
    // null prototype means that no local id resolves.
    PrototypeResolver(const Prototype* prototype, IncludeResolver& loader, const std::string& scope)
        : prototype_(prototype), loader_(loader), scope_(scope) {}

    // Looks up the scope followed by the id, so a value finds the ids of the place it was written
    // in. The index found counts in the object list or the component list, depending on the
    // entry's isObject.
    std::optional<LocalTarget> FindLocal(std::string_view id) override {
        if (!prototype_) return std::nullopt;
        auto it = prototype_->ids.find(scope_ + std::string(id));
        if (it == prototype_->ids.end()) return std::nullopt;
        LocalTarget target;
        const auto index = static_cast<std::size_t>(it->second.index);
        target.prototypeIndex = it->second.index;
        if (it->second.isObject) {
            // The types are gathered at lookup time, so the object's component list has to be
            // complete by then; Validate runs after reading for that reason.
            for (int c : prototype_->objects[index].components)
                target.objectComponentTypes.push_back(prototype_->components[static_cast<std::size_t>(c)].type);
        } else {
            target.componentType = prototype_->components[index].type;
        }
        return target;
    }
    bool HasLocalScope() const override { return prototype_ != nullptr; }
    Asset* ResolveAsset(std::string_view path, std::string& problem) override {
        return loader_.TryResolve(path, problem);
    }
    const TypeRegistry& Types() const override { return loader_.Types(); }

private:
    const Prototype* prototype_;
    IncludeResolver& loader_;
    const std::string& scope_;
};

// Lives as long as the program because the resolver stores only a reference to its scope; a
// temporary string would dangle.
const std::string kNoScope;

// Decodes one plain property at once, instead of queueing it as component fields are. The resolver
// has no prototype, so local ids cannot be used in such a value, while assets still resolve
// through the loader.
template <class T>
T ReadAs(const nlohmann::json& value, IncludeResolver& loader, const std::string& file, const std::string& objectPath,
         const std::string& field) {
    PrototypeResolver resolver(nullptr, loader, kNoScope);
    DecodeContext context(resolver, true, file, objectPath);
    DecodeContext::Segment segment(context, field);
    T out{};
    Codec<T>::Decode(JsonValue(&value), out, context);
    return out;
}

// The first component on the object whose kind is or derives from `kind`, or -1.
int ComponentOfKind(const Prototype& prototype, int object, std::string_view kind) {
    // List order decides: when two components derive from the same kind, the base name reaches
    // only the first, and the second has to be addressed by a more specific kind.
    for (int c : prototype.objects[static_cast<std::size_t>(object)].components)
        if (prototype.components[static_cast<std::size_t>(c)].type->IsOrDerivesFrom(kind)) return c;
    return -1;
}

}  // namespace

// The prototype is filled in place and belongs to the caller; it and the loader must outlive the
// reader.
ObjectReader::ObjectReader(IncludeResolver& loader, std::string file, Prototype& prototype)
    : loader_(loader), file_(std::move(file)), prototype_(prototype) {}

const TypeRegistry& ObjectReader::Types() const { return loader_.Types(); }

void ObjectReader::ReadRoot(const nlohmann::json& node, const std::string& defaultName) {
    ReadObject(node, -1, "", defaultName, "root");
}

void ObjectReader::ReadRoots(const nlohmann::json& nodes) {
    if (!nodes.is_array()) Fail(-1, "objects", fmt::format("expected a list of objects, got {}", Excerpt(nodes)));
    // The list position goes into the location, so a bad third entry is reported at "objects[2]".
    for (std::size_t i = 0; i < nodes.size(); ++i) ReadObject(nodes[i], -1, "", "Object", fmt::format("objects[{}]", i));
}

// Gives an empty path for -1, the parent of a root. Otherwise the reference points into the object
// list, and adding objects can invalidate it; copy the path when it has to last longer.
const std::string& ObjectReader::PathOf(int object) const {
    static const std::string none;
    return object < 0 ? none : prototype_.objects[static_cast<std::size_t>(object)].path;
}

// Always throws. Callers depend on that and go on using the checked value or index without a
// branch of their own.
void ObjectReader::Fail(int object, const std::string& field, const std::string& problem) const {
    throw AssetError(file_, PathOf(object), field, problem);
}

// Appends the node and everything below it, and returns the index of its object. Until that object
// exists, problems are reported on the parent with `where` as the field, for example
// "children[1].name"; after that they are reported on the object itself.
int ObjectReader::ReadObject(const nlohmann::json& node, int parent, const std::string& scope,
                             const std::string& defaultName, const std::string& where) {
    if (!node.is_object())
        Fail(parent, where, fmt::format("expected an object {{\"name\": ..., \"components\": [...]}}, got {}", Excerpt(node)));
    if (node.contains("include")) return ReadInclude(node, parent, scope, where);

    std::string name = defaultName;
    if (auto it = node.find("name"); it != node.end()) {
        if (!it->is_string()) Fail(parent, where + ".name", fmt::format("expected a string, got {}", Excerpt(*it)));
        name = it->get<std::string>();
    }
    // Taken before the append, so it is the index the new object gets.
    const int index = static_cast<int>(prototype_.objects.size());
    // This reference holds only until the list grows again. Reading children or source blocks may
    // append objects, so the later steps are passed the index instead.
    ObjectPrototype& object = prototype_.objects.emplace_back();
    object.parent = parent;
    object.name = name;
    object.file = file_;
    // The path is stored, not computed on demand, and needs the parent and name set first. It is
    // refreshed before the key check below so that its failures can name this object.
    prototype_.RefreshPaths(index);

    for (auto it = node.begin(); it != node.end(); ++it) {
        // Unknown keys are rejected before any property is read, so a misspelt one is reported and
        // not silently ignored.
        if (Contains(kObjectKeys, it.key()) || Types().FindObjectSource(it.key())) continue;
        if (it.key() == "set") Fail(index, "set", "'set' changes the fields of an included template; this entry has no 'include'");
        std::vector<std::string> keys(kObjectKeys.begin(), kObjectKeys.end());
        for (std::string& key : Types().ObjectSourceKeys()) keys.push_back(std::move(key));
        Fail(index, it.key(), fmt::format("unknown object property; an object has {}", fmt::join(keys, ", ")));
    }
    // Properties come first because they check and register the id, which ReadSourceBlocks later
    // reads as a string without a check. Source blocks come last, when the authored components and
    // children are already in place.
    ReadProperties(node, index, scope);
    ReadComponentsAndChildren(node, index, scope);
    ReadSourceBlocks(node, index, scope);
    return index;
}

// Copies a template below `parent`, then applies the node's own entries on top of the copy.
// Returns the index of the copied root, which stands in for the object the node describes.
int ObjectReader::ReadInclude(const nlohmann::json& node, int parent, const std::string& scope,
                              const std::string& where) {
    for (auto it = node.begin(); it != node.end(); ++it)
        if (!Contains(kIncludeKeys, it.key()))
            Fail(parent, where + "." + it.key(),
                 fmt::format("unknown property of an include; an include has {}", KeyList(kIncludeKeys)));
    const nlohmann::json& path = node.at("include");
    if (!path.is_string())
        Fail(parent, where + ".include", fmt::format("expected the path of a template, got {}", Excerpt(path)));

    // An included path is resolved before the file's ids are complete, so this context has no
    // local scope.
    PrototypeResolver resolver(nullptr, loader_, kNoScope);
    DecodeContext context(resolver, true, file_, PathOf(parent));
    DecodeContext::Segment segment(context, where + ".include");
    const Template& included = loader_.Include(path.get<std::string>(), context);

    auto id = node.find("id");
    // The id becomes a scope for the copy: with an empty outer scope and the id "door", the prefix
    // is "door/". Without an id a counter supplies the name, so two anonymous copies of one
    // template get different prefixes. An id that is not a string also takes the counter here, and
    // ReadProperties then rejects it.
    const std::string inner = id != node.end() && id->is_string() ? id->get<std::string>()
                                                                   : fmt::format("\x1f{}", ++anonymousScopes_);
    int root = -1;
    try {
        // Append knows nothing of the including file, so its limit error is caught and reported at
        // the include that crossed the limit.
        root = prototype_.Append(included.GetPrototype(), parent, scope + inner + "/");
    } catch (const PrototypeLimitError& e) {
        Fail(parent, where + ".include", fmt::format("including '{}': {}", included.AssetPath(), e.what()));
    }
    if (auto it = node.find("name"); it != node.end()) {
        if (!it->is_string()) Fail(root, "name", fmt::format("expected a string, got {}", Excerpt(*it)));
        prototype_.objects[static_cast<std::size_t>(root)].name = it->get<std::string>();
        // Renaming leaves the stored path behind, and the messages of the steps below use it.
        prototype_.RefreshPaths(root);
    }
    ReadProperties(node, root, scope);
    // Runs after the copy, when the root's components exist, and before the node's own components
    // are added. An override therefore cannot land on a component that the same include adds. It
    // uses the outer scope, so ids in its values are those of the including file.
    if (auto it = node.find("set"); it != node.end()) ReadOverrides(*it, root, scope);
    ReadComponentsAndChildren(node, root, scope);
    return root;
}

// Shared by plain objects and includes. For an include, `object` is the copied root, so new
// components go behind the template's own and new children are added to that root.
void ObjectReader::ReadComponentsAndChildren(const nlohmann::json& node, int object, const std::string& scope) {
    if (auto it = node.find("components"); it != node.end()) {
        if (!it->is_array()) Fail(object, "components", fmt::format("expected a list of components, got {}", Excerpt(*it)));
        for (std::size_t i = 0; i < it->size(); ++i)
            ReadComponent((*it)[i], object, scope, fmt::format("components[{}]", i));
    }
    if (auto it = node.find("children"); it != node.end()) {
        if (!it->is_array()) Fail(object, "children", fmt::format("expected a list of objects, got {}", Excerpt(*it)));
        // Calls back into ReadObject, so a child may itself be an include, and the recursion is as
        // deep as the authored nesting.
        for (std::size_t i = 0; i < it->size(); ++i)
            ReadObject((*it)[i], object, scope, "Object", fmt::format("children[{}]", i));
    }
}

// Writes only the properties that are present. An absent one keeps the default of a new object or,
// for an include, the value copied from the template. The name is left to the callers, which treat
// it differently.
void ObjectReader::ReadProperties(const nlohmann::json& node, int object, const std::string& scope) {
    const std::string path = PathOf(object);
    if (auto it = node.find("id"); it != node.end()) RegisterId(*it, true, object, scope, object, "id");
    if (auto it = node.find("tag"); it != node.end())
        prototype_.objects[static_cast<std::size_t>(object)].tag = ReadAs<std::string>(*it, loader_, file_, path, "tag");
    if (auto it = node.find("layer"); it != node.end()) {
        const auto layer = ReadAs<std::int32_t>(*it, loader_, file_, path, "layer");
        // The codec accepts the whole 32-bit range, so the layer's own range is checked here,
        // before it is stored.
        if (layer < 0 || layer >= kLayerCount)
            Fail(object, "layer", fmt::format("a layer is a whole number from 0 to {}, got {}", kLayerCount - 1, layer));
        prototype_.objects[static_cast<std::size_t>(object)].layer = layer;
    }
    if (auto it = node.find("active"); it != node.end())
        prototype_.objects[static_cast<std::size_t>(object)].active = ReadAs<bool>(*it, loader_, file_, path, "active");
    if (auto it = node.find("transform"); it != node.end()) ReadTransform(*it, object);
}

// Each part is optional and replaced on its own: an include that gives only "position" keeps the
// template's rotation and scale.
void ObjectReader::ReadTransform(const nlohmann::json& node, int object) {
    if (!node.is_object())
        Fail(object, "transform", fmt::format("expected {{\"position\": ..., \"rotation\": ..., \"scale\": ...}}, got {}",
                                              Excerpt(node)));
    for (auto it = node.begin(); it != node.end(); ++it)
        if (!Contains(kTransformKeys, it.key()))
            Fail(object, "transform." + it.key(),
                 fmt::format("unknown transform property; a transform has {}", KeyList(kTransformKeys)));
    const std::string path = PathOf(object);
    ObjectPrototype& target = prototype_.objects[static_cast<std::size_t>(object)];
    if (auto it = node.find("position"); it != node.end())
        target.position = ReadAs<Vec3>(*it, loader_, file_, path, "transform.position");
    if (auto it = node.find("rotation"); it != node.end())
        target.rotation = ReadAs<Quat>(*it, loader_, file_, path, "transform.rotation");
    if (auto it = node.find("scale"); it != node.end())
        target.scale = ReadAs<Vec3>(*it, loader_, file_, path, "transform.scale");
}

// Enters an id under its scope. Objects and components share one map, so an object and a component
// of the same scope cannot have the same id. `index` is what the id refers to, while `object` only
// says where a problem is reported.
void ObjectReader::RegisterId(const nlohmann::json& id, bool isObject, int index, const std::string& scope, int object,
                              const std::string& field) {
    if (!id.is_string() || id.get_ref<const std::string&>().empty())
        Fail(object, field, fmt::format("an id is a non-empty string, got {}", Excerpt(id)));
    const std::string& text = id.get_ref<const std::string&>();
    // The slash separates scopes. If an id could contain one, "door/handle" might be either a
    // single id or the "handle" inside the include "door".
    if (text.find_first_of("/#") != std::string::npos) Fail(object, field, fmt::format("the id '{}' contains '/' or '#'", text));
    // emplace leaves an existing entry alone and reports false, so the first use of an id stays
    // and the second one fails.
    if (!prototype_.ids.emplace(scope + text, LocalEntry{isObject, index}).second)
        Fail(object, field, fmt::format("the id '{}' is used twice in this file", text));
}

void ObjectReader::ReadComponent(const nlohmann::json& node, int object, const std::string& scope,
                                 const std::string& where) {
    if (!node.is_object())
        Fail(object, where, fmt::format("expected a component {{\"kind\": ...}}, got {}", Excerpt(node)));
    // Looked up ahead of the loop because nlohmann::json visits keys in sorted order: "enabled"
    // and "id" come before "kind", and their messages already need it.
    auto kindValue = node.find("kind");
    if (kindValue == node.end() || !kindValue->is_string())
        Fail(object, where + ".kind", "a component needs its kind, e.g. {\"kind\": \"BoxCollider\"}");
    const std::string& kind = kindValue->get_ref<const std::string&>();
    const TypeDescription* type = Types().Find(kind);
    if (!type) Fail(object, where + ".kind", fmt::format("unknown component kind '{}'", kind));
    if (type->Category() != TypeCategory::Component)
        Fail(object, where + ".kind", fmt::format("'{}' is not a component kind", kind));
    // An abstract kind may still be named in "set", where it selects a component derived from it;
    // it just cannot be added.
    if (!type->CanCreate()) Fail(object, where + ".kind", fmt::format("{} is abstract and cannot be added to an object", kind));

    const int component = static_cast<int>(prototype_.components.size());
    // A component is enabled unless the "enabled" key below says otherwise.
    prototype_.components.push_back({type, object, true, {}});
    prototype_.objects[static_cast<std::size_t>(object)].components.push_back(component);
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        if (key == "kind") continue;
        // The reserved keys are tested before the type's fields, so a field called "id" or
        // "enabled" could not be set from here.
        if (key == "id") {
            RegisterId(*it, false, component, scope, object, kind + ".id");
        } else if (key == "enabled") {
            prototype_.components[static_cast<std::size_t>(component)].enabled =
                ReadAs<bool>(*it, loader_, file_, PathOf(object), kind + ".enabled");
        } else if (const FieldDescription* field = type->FindField(key)) {
            // Only the field's name is checked now; its value is decoded in Validate.
            AddValue(component, *field, *it, scope, kind + "." + key);
        } else {
            Fail(object, kind + "." + key,
                 fmt::format("{} has no field '{}' (its fields: {})", kind, key, type->FieldNames()));
        }
    }
}

// Queues values for components the template already gave the root. Components on objects below the
// root cannot be reached, since the search looks at `root` alone.
void ObjectReader::ReadOverrides(const nlohmann::json& node, int root, const std::string& scope) {
    if (!node.is_object())
        Fail(root, "set", fmt::format("expected {{\"Kind.field\": value, ...}}, got {}", Excerpt(node)));
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        // Splits at the first dot: "Door.speed" has it at 4 and gives "Door" and "speed". A
        // missing dot, ".speed" and "Door." are refused, as either part would be empty.
        const std::size_t dot = key.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == key.size())
            Fail(root, "set." + key, "name the field as \"Kind.field\" of a component on the included root");
        const std::string kind = key.substr(0, dot);
        const std::string name = key.substr(dot + 1);
        const int component = ComponentOfKind(prototype_, root, kind);
        if (component < 0) Fail(root, "set." + key, fmt::format("the included root has no {} component", kind));
        const TypeDescription& type = *prototype_.components[static_cast<std::size_t>(component)].type;
        // Searches the component's actual type, so a key that names a base kind can still set a
        // field that only the derived type has.
        const FieldDescription* field = type.FindField(name);
        if (!field) Fail(root, "set." + key, fmt::format("{} has no field '{}' (its fields: {})", type.Kind(), name, type.FieldNames()));
        AddValue(component, *field, *it, scope, key);
    }
}

// Stores a value with all that Validate needs to decode it later: field, scope, file and label.
// The JSON is taken by value, so it does not depend on the parsed document staying alive.
void ObjectReader::AddValue(int component, const FieldDescription& field, nlohmann::json value,
                            const std::string& scope, std::string label) {
    auto& values = prototype_.components[static_cast<std::size_t>(component)].values;
    // Appended even when the component already has a value for the same field, so an override sits
    // behind the template's value and does not erase it.
    FieldValue& added = values.emplace_back();
    // Only a pointer is kept, so the type description has to outlive the prototype.
    added.field = &field;
    added.value = std::make_shared<const nlohmann::json>(std::move(value));
    added.scope = scope;
    added.file = file_;
    added.label = std::move(label);
    // Indices rather than pointers, because both the component list and this value list may still
    // grow and move their elements.
    pending_.push_back({component, values.size() - 1});
}

// Hands each registered block of the node to its handler, in the JSON object's key order. Handlers
// run while the file is still being read, so their context offers no local ids.
void ObjectReader::ReadSourceBlocks(const nlohmann::json& node, int object, const std::string& scope) {
    for (auto it = node.begin(); it != node.end(); ++it) {
        const ObjectSource* source = Types().FindObjectSource(it.key());
        if (!source) continue;
        PrototypeResolver resolver(nullptr, loader_, kNoScope);
        DecodeContext context(resolver, true, file_, PathOf(object));
        DecodeContext::Segment segment(context, it.key());
        const auto id = node.find("id");
        // The id can be taken as a string because ReadProperties has already had RegisterId reject
        // anything else.
        ObjectSourceNode sourceNode(*this, context, object, scope, id != node.end() ? id->get<std::string>() : std::string(),
                                    it.key());
        try {
            (*source)(JsonValue(&it.value()), sourceNode);
        } catch (const AssetError&) {
            // Already carries its file, object and field, so it passes unchanged. Other exceptions
            // know no location and are reported through the block's context below.
            throw;
        } catch (const std::exception& e) {
            context.Fail(e.what());
        }
    }
}

// Decodes the queued values once all objects, components and ids are in place. Running it earlier
// would make references to later ids fail. Values that came inside an appended template are not in
// the queue; only those passed to AddValue are.
void ObjectReader::Validate() {
    for (const Pending& pending : pending_) {
        const ComponentPrototype& component = prototype_.components[static_cast<std::size_t>(pending.component)];
        const FieldValue& value = component.values[pending.value];
        PrototypeResolver resolver(&prototype_, loader_, value.scope);
        // Uses the file, scope and label saved with the value, so a problem is reported where the
        // value was written.
        DecodeContext context(resolver, true, value.file, PathOf(component.object));
        DecodeContext::Segment segment(context, value.label);
        // Checked and decoded once here; instances get copies of the result.
        PreparedSetter set = value.field->prepare(JsonValue(value.value.get()), context);
        FieldValue& prepared = prototype_.components[static_cast<std::size_t>(pending.component)].values[pending.value];
        // An empty setter leaves the value without a prepared form, local target or assets.
        if (!set) continue;
        prepared.prepared = std::make_shared<const PreparedSetter>(std::move(set));
        // There is room for one target only, so it is recorded when exactly one local lookup took
        // place; with none or several the index keeps its initial value.
        if (context.LocalLookups() == 1) {
            const LocalTarget& local = context.LastLocal();
            prepared.localIndex = local.prototypeIndex;
            prepared.localIsObject = local.NamesObject();
        }
        for (Asset* asset : context.AssetsNamed()) prepared.assets.emplace_back(asset);
    }
    // Makes a repeated call harmless: only values added since then would be decoded.
    pending_.clear();
}

}  // namespace host::detail

namespace host {

using detail::ObjectPrototype;

const std::string& ObjectSourceNode::ObjectPath() const { return reader_.PathOf(object_); }

// Adds the template below the block's object. It draws on the same counter as anonymous includes,
// so prefixes do not repeat between the two: after an include took 1, this one gets 2.
SourcedObject ObjectSourceNode::AddTemplate(std::string_view path) {
    const Template& source = reader_.loader_.Include(path, context_);
    int root = -1;
    try {
        root = reader_.prototype_.Append(source.GetPrototype(), object_,
                                         scope_ + fmt::format("\x1f{}/", ++reader_.anonymousScopes_));
    } catch (const detail::PrototypeLimitError& e) {
        reader_.Fail(object_, source_, fmt::format("adding '{}': {}", source.AssetPath(), e.what()));
    }
    return SourcedObject(*this, root);
}

// Makes an added object referable from the file: with the block's object called "wave" and the
// name "boss", the id is "wave/boss". If the object has no id there is nothing to build on, and
// the call does nothing.
void ObjectSourceNode::NameForReferences(const SourcedObject& object, std::string_view name) {
    if (id_.empty()) return;
    const std::string id = id_ + "/" + std::string(name);
    if (!reader_.prototype_.ids.emplace(scope_ + id, detail::LocalEntry{true, object.index_}).second)
        reader_.Fail(object_, "id", fmt::format("the id '{}' of an object the '{}' block added is used twice in this file",
                                                id, source_));
}

// The two lists grow together, so the record at a position belongs to the object index at the same
// position. Adding to one alone would shift every later pair.
void ObjectSourceNode::Keep(std::any data) {
    reader_.prototype_.records.push_back({source_, ObjectPath(), std::move(data)});
    reader_.prototype_.recordObjects.push_back(object_);
}

namespace {
// Looks the object up afresh on each call, because a SourcedObject holds an index and the list may
// have moved since the last one. Do not keep the reference while objects are being added.
ObjectPrototype& ObjectAt(detail::Prototype& prototype, int index) {
    return prototype.objects[static_cast<std::size_t>(index)];
}
}  // namespace

// The reference points into the object list, so copy the name before adding another template.
const std::string& SourcedObject::Name() const { return ObjectAt(node_->reader_.prototype_, index_).name; }

void SourcedObject::SetName(std::string name) {
    ObjectAt(node_->reader_.prototype_, index_).name = std::move(name);
    // Stored paths contain the old name until they are refreshed.
    node_->reader_.prototype_.RefreshPaths(index_);
}

void SourcedObject::SetTag(std::string tag) { ObjectAt(node_->reader_.prototype_, index_).tag = std::move(tag); }

Vec3 SourcedObject::LocalPosition() const { return ObjectAt(node_->reader_.prototype_, index_).position; }

void SourcedObject::SetLocalPosition(Vec3 position) { ObjectAt(node_->reader_.prototype_, index_).position = position; }

// Does for an added object what "set" does for an included root, with the same key form and
// component search. The value is JSON text, so a string needs its quotes: "\"red\"" is accepted, a
// bare red is not.
void SourcedObject::SetFieldJson(std::string_view kindAndField, const std::string& json) {
    detail::ObjectReader& reader = node_->reader_;
    const std::string label(kindAndField);
    const std::size_t dot = label.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == label.size())
        reader.Fail(index_, label, fmt::format("'{}' is not \"Kind.field\"", label));
    const std::string kind = label.substr(0, dot);
    const std::string name = label.substr(dot + 1);
    const int component = detail::ComponentOfKind(reader.prototype_, index_, kind);
    if (component < 0) reader.Fail(index_, label, fmt::format("the object has no {} component", kind));
    const TypeDescription& type = *reader.prototype_.components[static_cast<std::size_t>(component)].type;
    const FieldDescription* field = type.FindField(name);
    if (!field) reader.Fail(index_, label, fmt::format("{} has no field '{}' (its fields: {})", type.Kind(), name, type.FieldNames()));
    nlohmann::json value;
    try {
        value = nlohmann::json::parse(json);
    } catch (const nlohmann::json::parse_error&) {
        reader.Fail(index_, label, fmt::format("the value '{}' is not JSON", json));
    }
    // Only queued here, so a value of the wrong type fails later, in Validate. The block's own
    // scope is used, so ids in the value are looked up among those of the file that holds the
    // block.
    reader.AddValue(component, *field, std::move(value), node_->scope_, label);
}

}  // namespace host
