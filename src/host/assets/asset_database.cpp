/*
 * Serves assets from two sources: a loader that reads the mounted folder, and a list of assets
 * added from code. Mounting also connects the scene manager, which then gets scene content and the
 * build list from here. Searches and unloading ask the loader first, then the added list.
 */
#include "host/assets/asset_database.h"

#include <algorithm>

#include <fmt/format.h>

#include "host/assets/asset_error.h"
#include "host/assets/asset_loader.h"
#include "host/assets/build_list.h"
#include "host/assets/codecs.h"
#include "host/assets/template.h"
#include "host/assets/type_registry.h"
#include "host/scene/scene_manager.h"

namespace host {

AssetDatabase::AssetDatabase(SceneManager& scenes, const TypeRegistry& types)
    : scenes_(scenes), types_(types), loader_(std::make_unique<detail::AssetLoader>(*this)) {}

AssetDatabase::~AssetDatabase() = default;

void AssetDatabase::Mount(const std::filesystem::path& folder) {
    loader_->Mount(folder);
    // The callback captures this database, so the database must still exist whenever the scene
    // manager calls it.
    scenes_.SetFallbackContent([this](Host&, Scene& scene) { LoadAsset<SceneAsset>(scene.Path()).Instantiate(); });
    // With an error code the test does not throw, and a folder without a build list is simply left
    // without one.
    std::error_code error;
    if (std::filesystem::is_regular_file(loader_->Folder() / "BuildList.json", error)) ApplyBuildList("BuildList");
}

bool AssetDatabase::IsMounted() const { return loader_->IsMounted(); }

const std::filesystem::path& AssetDatabase::Folder() const { return loader_->Folder(); }

const std::vector<std::string>& AssetDatabase::ResourceRoots() const { return loader_->ResourceRoots(); }

Asset& AssetDatabase::LoadAsset(std::string_view path) { return loader_->Load(path); }

void AssetDatabase::ApplyBuildList(std::string_view path) {
    scenes_.SetBuildList(LoadAsset<BuildListAsset>(path).Entries());
}

AssetError AssetDatabase::WrongKind(const Asset& asset, std::string_view path, const std::type_info& wanted) const {
    return AssetError(asset.AssetPath().empty() ? std::string(path) : asset.AssetPath(), "", "kind",
                      fmt::format("expected a {} asset, this is a {}", SimpleTypeName(wanted), types_.KindOf(asset)));
}

// Paths are not checked for duplicates: FindAll returns every living asset added under the same
// path.
void AssetDatabase::AddAsset(std::string resourcePath, std::unique_ptr<Asset> asset) {
    asset->SetHost(scenes_.GetHost());
    entries_.push_back({std::move(resourcePath), std::move(asset)});
}

std::vector<Asset*> AssetDatabase::FindAll(std::string_view resourcePath) {
    std::vector<Asset*> out = loader_->FindResources(resourcePath);
    for (const auto& entry : entries_)
        if (entry.resourcePath == resourcePath && entry.asset->IsAlive()) out.push_back(entry.asset.get());
    return out;
}

// The reference dangles once an added asset is erased. An asset found in neither source is
// ignored.
void AssetDatabase::Unload(Asset& asset) {
    if (loader_->Forget(asset)) return;
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.asset.get() == &asset; });
    if (it == entries_.end()) return;
    // Freed at once: assets have no callbacks, and handles only see the liveness block.
    entries_.erase(it);
}

}  // namespace host
