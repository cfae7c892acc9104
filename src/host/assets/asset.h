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

    // Called by the asset loader once every authored field of a
    // configuration asset has been read: derived state is computed and the
    // whole asset checked here. A HostError thrown here is reported as an
    // AssetError naming the file. Assets made in code use their setters.
    virtual void OnLoaded() {}

private:
    std::string assetPath_;
};

}  // namespace host
