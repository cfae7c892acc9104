#pragma once

#include <string>

#include "host/core/object.h"

namespace host {

// Base of every authored asset (configuration assets, templates, scenes,
// meshes, materials...). Assets live in the asset database for the whole run.
class Asset : public Object {
public:
    ~Asset() override = default;

    // Path of the asset inside the asset folder, e.g. "Resources/ModuleRegistry.json".
    const std::string& AssetPath() const { return assetPath_; }
    void SetAssetPath(std::string path) { assetPath_ = std::move(path); }

private:
    std::string assetPath_;
};

}  // namespace host
