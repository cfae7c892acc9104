#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/assets/asset.h"
#include "host/assets/source_record.h"

namespace host {

class AssetDatabase;
class SceneObject;
class TypeDescription;

namespace detail {
struct Prototype;
class AssetLoader;
}  // namespace detail

// An asset that describes objects: a template (one root) or a scene (any
// number of roots). Both read the same object format.
class ObjectAsset : public Asset {
public:
    ~ObjectAsset() override;

    std::size_t ObjectCount() const;
    // What object sources kept about the blocks they expanded, in reading
    // order (includes' first where they stand), with the objects' paths.
    const std::vector<SourceRecord>& SourceRecords() const;

    // For the asset readers. Complete once its objects are read (its
    // references may still be being checked).
    detail::Prototype& GetPrototype() const { return *prototype_; }
    bool IsComplete() const { return complete_; }

protected:
    explicit ObjectAsset(AssetDatabase& database);
    // Builds fresh objects (see detail::Instantiate); returns the roots.
    std::vector<SceneObject*> InstantiateRoots(SceneObject* parent) const;

private:
    friend class detail::AssetLoader;

    AssetDatabase* database_;
    std::unique_ptr<detail::Prototype> prototype_;
    bool complete_ = false;
};

// An object template (kind "Template"): one object hierarchy.
class Template final : public ObjectAsset {
public:
    explicit Template(AssetDatabase& database) : ObjectAsset(database) {}

    // A new copy of the template's objects, below `parent` or as a root of
    // the scene that takes new objects. Every object and reference is in
    // place before the first creation step runs; on failure nothing is left
    // behind and AssetError is thrown.
    SceneObject& Instantiate(SceneObject* parent = nullptr) const;

    // The type of the first component on the root whose kind is or derives
    // from `kind`, or nullptr (for readers that check a template's shape).
    const TypeDescription* RootComponentOfKind(std::string_view kind) const;
};

// A scene asset (kind "Scene"): the root objects of a scene.
class SceneAsset final : public ObjectAsset {
public:
    explicit SceneAsset(AssetDatabase& database) : ObjectAsset(database) {}

    // Builds the scene's objects as roots of the scene that takes new
    // objects (the scene manager's scene being filled).
    std::vector<SceneObject*> Instantiate() const { return InstantiateRoots(nullptr); }
};

}  // namespace host
