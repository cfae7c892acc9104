#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/assets/asset.h"

namespace host {

class Host;

// Owns every asset for the whole run and answers named resource loading.
class AssetDatabase {
public:
    explicit AssetDatabase(Host& host) : host_(host) {}

    // Adds an asset made in code (tests, importers) under a resource path,
    // e.g. "ModuleRegistry"; the database owns it from now on.
    template <class T>
    T& Add(std::string resourcePath, std::unique_ptr<T> asset) {
        T& ref = *asset;
        AddAsset(std::move(resourcePath), std::move(asset));
        return ref;
    }

    // Every asset of type T at a resource path (possibly none).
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

    // Destroys an asset: handles to it test false from now on.
    void Unload(Asset& asset);

    Host& GetHost() const { return host_; }

private:
    void AddAsset(std::string resourcePath, std::unique_ptr<Asset> asset);
    std::vector<Asset*> FindAll(std::string_view resourcePath);

    struct Entry {
        std::string resourcePath;
        std::unique_ptr<Asset> asset;
    };
    Host& host_;
    std::vector<Entry> entries_;
};

}  // namespace host
