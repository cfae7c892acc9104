#pragma once

#include <string>

#include "host/core/object.h"

namespace host {

class Host;

// Base of every authored asset (configuration assets, templates, scenes,
// meshes, materials...). Assets live in the asset database for the whole run.
class Asset : public Object {
public:
    ~Asset() override = default;

    // Path of the asset inside the asset folder, e.g. "Resources/ModuleRegistry.json".
    const std::string& AssetPath() const { return assetPath_; }
    void SetAssetPath(std::string path) { assetPath_ = std::move(path); }

    // The host whose asset database holds this asset (or whose mesh holder
    // owns it); a HostError for an asset that was never given to one.
    Host& GetHost() const;
    // The same, or nullptr for an asset of no host.
    Host* FindHost() const { return host_; }
    // For the asset database, as it takes the asset in (and a mesh holder,
    // as it takes a mesh of its own).
    void SetHost(Host& host) { host_ = &host; }

    // Called by the asset loader once every authored field of a
    // configuration asset has been read: derived state is computed and the
    // whole asset checked here. A HostError thrown here is reported as an
    // AssetError naming the file. Assets made in code use their setters.
    virtual void OnLoaded() {}

private:
    std::string assetPath_;
    Host* host_ = nullptr;
};

}  // namespace host
