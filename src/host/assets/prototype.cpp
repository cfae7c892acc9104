/*
 * Merges flat prototypes into one another and turns a finished one into live scene objects.
 * Objects and components link to each other by index, so Append shifts every copied index by the
 * sizes the arrays had before the copy. Instantiate fills pointer arrays with the same indexes,
 * creating all objects and components first and setting field values afterwards. Both depend on a
 * parent standing before its children in the object array.
 */
#include "host/assets/prototype.h"

#include <algorithm>

#include <fmt/format.h>

#include "host/assets/asset_database.h"
#include "host/assets/asset_error.h"
#include "host/assets/asset_loader.h"
#include "host/assets/decode_context.h"
#include "host/assets/type_description.h"
#include "host/assets/type_registry.h"
#include "host/scene/scene_manager.h"
#include "host/scene/scene_object.h"
#include "host/scene/scene_tree.h"

namespace host::detail {

// Indexes of the objects with a negative parent, in array order; empty when there are no objects.
std::vector<int> Prototype::Roots() const {
    std::vector<int> roots;
    for (int i = 0; i < static_cast<int>(objects.size()); ++i)
        if (objects[static_cast<std::size_t>(i)].parent < 0) roots.push_back(i);
    return roots;
}

// Copies `source` to the end of this prototype and returns the index of its first copied object.
// The limits are checked before anything changes, so a PrototypeLimitError leaves this prototype
// as it was. `source` must be a different prototype, since its vectors are read while these grow.
int Prototype::Append(const Prototype& source, int parent, const std::string& scope) {
    if (objects.size() + source.objects.size() > kMaxPrototypeObjects)
        throw PrototypeLimitError(fmt::format("with its includes and boards it would hold more than {} objects",
                                              kMaxPrototypeObjects));
    if (components.size() + source.components.size() > kMaxPrototypeComponents)
        throw PrototypeLimitError(fmt::format("with its includes and boards it would hold more than {} components",
                                              kMaxPrototypeComponents));
    if (source.includeDepth + 1 > kMaxIncludeDepth)
        throw PrototypeLimitError(
            fmt::format("includes nest more than {} templates deep", kMaxIncludeDepth));
    // Depth is the longest chain, not a sum: appending sources of depth 0 and 2 gives 3, however
    // many siblings there are.
    includeDepth = std::max(includeDepth, source.includeDepth + 1);
    const int objectOffset = static_cast<int>(objects.size());
    const int componentOffset = static_cast<int>(components.size());
    for (const ObjectPrototype& object : source.objects) {
        ObjectPrototype& copy = objects.emplace_back(object);
        // With 5 objects already here, a source parent of 0 becomes 5. The source's own roots go
        // under `parent`, or stay roots when that is negative.
        copy.parent = object.parent < 0 ? parent : object.parent + objectOffset;
        for (int& c : copy.components) c += componentOffset;
    }
    for (const ComponentPrototype& component : source.components) {
        ComponentPrototype& copy = components.emplace_back(component);
        copy.object += objectOffset;
        for (FieldValue& value : copy.values) {
            // Value scopes and id keys get the same prefix, so a copied reference still finds its
            // own copy's id: with scope "a/", both "b/" and the key "b/x" move under "a/".
            value.scope = scope + value.scope;
            // A negative index means the value has no in-file target and must stay negative; the
            // others count objects or components, so each kind needs its own offset.
            if (value.localIndex >= 0) value.localIndex += value.localIsObject ? objectOffset : componentOffset;
        }
    }
    // An id whose prefixed key already exists is replaced here without an error; callers need a
    // distinct scope for each copy.
    for (const auto& [key, entry] : source.ids)
        ids[scope + key] = {entry.isObject, entry.index + (entry.isObject ? objectOffset : componentOffset)};
    // The two record arrays run in parallel: entry r of one names the object of entry r in the
    // other.
    for (std::size_t r = 0; r < source.records.size(); ++r) {
        records.push_back(source.records[r]);
        recordObjects.push_back(source.recordObjects[r] + objectOffset);
    }
    RefreshPaths(objectOffset);
    return objectOffset;
}

// Rebuilds paths from index `from` on in a single pass, which works because a parent's path is
// finished before its children are reached. Paths before `from` must already be right. Record
// paths are refreshed for all records.
void Prototype::RefreshPaths(int from) {
    for (std::size_t i = static_cast<std::size_t>(from); i < objects.size(); ++i) {
        ObjectPrototype& object = objects[i];
        object.path = object.parent < 0 ? object.name
                                        : objects[static_cast<std::size_t>(object.parent)].path + "/" + object.name;
    }
    for (std::size_t r = 0; r < records.size(); ++r)
        records[r].objectPath = objects[static_cast<std::size_t>(recordObjects[r])].path;
}

namespace {
// Fields are matched by address, so a value must point at the very description held by the
// component's type.
bool HasValueFor(const ComponentPrototype& component, const FieldDescription& field) {
    for (const FieldValue& value : component.values)
        if (value.field == &field) return true;
    return false;
}

// In-file references of one value resolve to the new objects.
class InstanceResolver final : public ReferenceResolver {
public:
    InstanceResolver(const Prototype& prototype, const std::vector<SceneObject*>& objects,
                     const std::vector<Component*>& components, AssetLoader& loader, const std::string& scope)
        : prototype_(prototype), objects_(objects), components_(components), loader_(loader), scope_(scope) {}

    std::optional<LocalTarget> FindLocal(std::string_view id) override {
        // The id is looked up only within the value's own scope: "x" in scope "a/" finds "a/x" and
        // never a plain "x".
        auto it = prototype_.ids.find(scope_ + std::string(id));
        if (it == prototype_.ids.end()) return std::nullopt;
        LocalTarget target;
        const auto index = static_cast<std::size_t>(it->second.index);
        if (it->second.isObject) target.object = objects_[index];
        else target.component = components_[index];
        return target;
    }
    bool HasLocalScope() const override { return true; }
    Asset* ResolveAsset(std::string_view path, std::string& problem) override {
        return loader_.TryResolve(path, problem);
    }
    const TypeRegistry& Types() const override { return loader_.Database().Types(); }

private:
    const Prototype& prototype_;
    const std::vector<SceneObject*>& objects_;
    const std::vector<Component*>& components_;
    AssetLoader& loader_;
    const std::string& scope_;
};

bool AssetsAlive(const FieldValue& value) {
    for (const Ref<Asset>& asset : value.assets)
        if (!asset.IsAlive()) return false;
    return true;
}

// A value decoded when its file was read, set on the new component; false
// when it has to be decoded from its JSON instead.
bool ApplyPrepared(const FieldValue& value, void* self, const std::vector<SceneObject*>& objects,
                   const std::vector<Component*>& components) {
    // An asset may have been destroyed since the file was read; the JSON is then decoded again,
    // which resolves the asset anew.
    if (!value.prepared || !AssetsAlive(value)) return false;
    if (value.localIndex < 0) return (*value.prepared)(self, nullptr);
    LocalTarget target;
    const auto index = static_cast<std::size_t>(value.localIndex);
    if (value.localIsObject) target.object = objects[index];
    else target.component = components[index];
    return (*value.prepared)(self, &target);
}

// The rules of a new component's fields hold for the values it ended up
// with, unset fields included (authored values were checked when read).
void CheckFieldRules(const ComponentPrototype& component, const void* self, const ObjectPrototype& object) {
    // An empty string from the check means the rule holds. The first broken rule throws, with a
    // note when the prototype gave the field no value.
    for (const FieldDescription& field : component.type->Fields()) {
        if (!field.check) continue;
        if (std::string problem = field.check(self); !problem.empty())
            throw AssetError(object.file, object.path, component.type->Kind() + "." + field.name,
                             problem + (HasValueFor(component, field) ? "" : " (the field is not set)"));
    }
}
}  // namespace

// Returns the new roots in prototype order, placed under `parent` or, when it is null, in the
// scene for new objects. On failure the roots made so far are destroyed and the exception goes on
// to the caller.
std::vector<SceneObject*> Instantiate(const Prototype& prototype, AssetDatabase& database, SceneObject* parent) {
    SceneManager& scenes = database.Scenes();
    SceneTree& tree = scenes.Tree();
    if (parent && !parent->IsAlive()) throw HostError("Instantiate: the parent has been destroyed");
    std::vector<SceneObject*> objects(prototype.objects.size(), nullptr);
    std::vector<Component*> components(prototype.components.size(), nullptr);
    std::vector<SceneObject*> roots;
    std::vector<Ref<SceneObject>> rootRefs;
    // Creation steps wait until the batch closes: after every object,
    // component and reference is in place.
    SceneTree::ConstructionBatch batch(tree);
    try {
        for (std::size_t i = 0; i < prototype.objects.size(); ++i) {
            const ObjectPrototype& source = prototype.objects[i];
            // The parent's slot is already filled, because parents come first in the array.
            SceneObject* under = source.parent < 0 ? parent : objects[static_cast<std::size_t>(source.parent)];
            SceneObject& object =
                under ? tree.CreateChild(source.name, *under) : tree.CreateRoot(source.name, scenes.SceneForNewObjects());
            if (source.parent < 0) {
                roots.push_back(&object);
                rootRefs.emplace_back(&object);
            }
            objects[i] = &object;
            object.SetTag(source.tag);
            object.SetLayer(source.layer);
            Transform& transform = object.GetTransform();
            transform.SetLocalPosition(source.position);
            transform.SetLocalRotation(source.rotation);
            transform.SetLocalScale(source.scale);
            if (!source.active) object.SetActive(false);
            for (int c : source.components) {
                const ComponentPrototype& component = prototype.components[static_cast<std::size_t>(c)];
                Component& added = component.type->AddTo(object);
                if (!component.enabled) added.SetEnabled(false);
                // Stored by prototype index, not in order of creation, so that reference indexes
                // can be used directly.
                components[static_cast<std::size_t>(c)] = &added;
            }
        }
        AssetLoader& loader = database.Loader();
        // Values wait for this second pass because a component of object 0 may refer to object 3,
        // which did not exist while object 0 was being built.
        for (std::size_t c = 0; c < prototype.components.size(); ++c) {
            const ComponentPrototype& component = prototype.components[c];
            void* self = component.type->Self(*components[c]);
            const std::string& objectPath = prototype.objects[static_cast<std::size_t>(component.object)].path;
            for (const FieldValue& value : component.values) {
                if (ApplyPrepared(value, self, objects, components)) continue;
                // Each value gets its own resolver, as values of one component can come from
                // different scopes.
                InstanceResolver resolver(prototype, objects, components, loader, value.scope);
                DecodeContext context(resolver, false, value.file, objectPath);
                DecodeContext::Segment segment(context, value.label);
                value.field->decode(JsonValue(value.value.get()), self, context);
            }
            // Runs after all values of the component are set, so a rule sees the final state
            // rather than a half-filled one.
            CheckFieldRules(component, self, prototype.objects[static_cast<std::size_t>(component.object)]);
        }
    } catch (...) {
        // The batch is still open here, since it was declared outside the try block: the roots are
        // destroyed before the waiting creation steps could run. The refs skip a root that is
        // already gone.
        for (const auto& root : rootRefs)
            if (SceneObject* object = root.Get()) tree.DestroyImmediate(*object);
        throw;
    }
    return roots;
}

}  // namespace host::detail
