#include "host/assets/asset_database.h"

#include <algorithm>

#include "host/host.h"

namespace host {

void AssetDatabase::AddAsset(std::string resourcePath, std::unique_ptr<Asset> asset) {
    entries_.push_back({std::move(resourcePath), std::move(asset)});
}

std::vector<Asset*> AssetDatabase::FindAll(std::string_view resourcePath) {
    std::vector<Asset*> out;
    for (const auto& entry : entries_)
        if (entry.resourcePath == resourcePath && entry.asset->IsAlive()) out.push_back(entry.asset.get());
    return out;
}

void AssetDatabase::Unload(Asset& asset) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.asset.get() == &asset; });
    if (it == entries_.end()) return;
    // Freed at once: assets have no callbacks, and handles only see the liveness block.
    entries_.erase(it);
}

}  // namespace host
