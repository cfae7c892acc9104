#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "host/assets/asset.h"
#include "host/assets/asset_error.h"

namespace host {

class SceneManager;
class TypeRegistry;

namespace detail {
class AssetLoader;
}

// Owns every asset for the whole run and answers named resource loading.
//
// Assets come from the asset folder (Mount) as JSON files, each with a
// "kind", read when first asked for and kept from then on; or they are made
// in code (Add). Any folder named "Resources" in the asset folder is a
// resource root. Faulty asset files raise AssetError (host/assets/asset_error.h)
// naming the file, the object path and the field; an asset that fails to
// load leaves nothing behind. Assets are read, never written.
class AssetDatabase {
public:
    // Build lists and scene contents go to `scenes`, and templates create
    // their objects in its tree; `types`: the kinds asset files can name.
    AssetDatabase(SceneManager& scenes, const TypeRegistry& types);
    ~AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    // --- the asset folder -------------------------------------------------
    // Uses `folder` from now on: finds its resource roots, and when it holds
    // "BuildList.json" gives that list to the scene manager. Scenes the
    // scene manager has no other content for are read from their assets.
    void Mount(const std::filesystem::path& folder);
    bool IsMounted() const;
    const std::filesystem::path& Folder() const;
    // Resource roots relative to the folder, e.g. "Resources", "Game/Resources".
    const std::vector<std::string>& ResourceRoots() const;

    // --- named resources --------------------------------------------------
    // Adds an asset made in code (tests, importers) under a resource path,
    // e.g. "ModuleRegistry"; the database owns it from now on.
    template <class T>
    T& Add(std::string resourcePath, std::unique_ptr<T> asset) {
        T& ref = *asset;
        AddAsset(std::move(resourcePath), std::move(asset));
        return ref;
    }

    // Every asset of type T at a resource path (possibly none), across all
    // resource roots: "<root>/<path>.json", the files directly inside a
    // folder "<root>/<path>", then assets added in code under that path.
    template <class T>
    std::vector<T*> LoadAll(std::string_view resourcePath) {
        std::vector<T*> out;
        for (Asset* a : FindAll(resourcePath))
            if (auto* t = dynamic_cast<T*>(a)) out.push_back(t);
        return out;
    }
    // The first asset of type T at a resource path, or nullptr.
    template <class T>
    T* Load(std::string_view resourcePath) {
        auto all = LoadAll<T>(resourcePath);
        return all.empty() ? nullptr : all.front();
    }

    // --- assets by path ---------------------------------------------------
    // The asset at a path relative to the asset folder ("Templates/Cube",
    // ".json" optional). Throws AssetError when there is none or it is faulty.
    Asset& LoadAsset(std::string_view path);
    template <class T>
    T& LoadAsset(std::string_view path) {
        Asset& asset = LoadAsset(path);
        T* typed = dynamic_cast<T*>(&asset);
        if (!typed) throw WrongKind(asset, path, typeid(T));
        return *typed;
    }

    // Reads a build list asset and gives it to the scene manager.
    void ApplyBuildList(std::string_view path);

    // Destroys an asset: handles to it test false from now on. A file asset
    // asked for again is read afresh.
    void Unload(Asset& asset);

    SceneManager& Scenes() const { return scenes_; }
    const TypeRegistry& Types() const { return types_; }
    // For the asset readers.
    detail::AssetLoader& Loader() const { return *loader_; }

private:
    void AddAsset(std::string resourcePath, std::unique_ptr<Asset> asset);
    std::vector<Asset*> FindAll(std::string_view resourcePath);
    AssetError WrongKind(const Asset& asset, std::string_view path, const std::type_info& wanted) const;

    struct Entry {
        std::string resourcePath;
        std::unique_ptr<Asset> asset;
    };
    SceneManager& scenes_;
    const TypeRegistry& types_;
    std::vector<Entry> entries_;
    std::unique_ptr<detail::AssetLoader> loader_;
};

}  // namespace host
