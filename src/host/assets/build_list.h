#pragma once

#include <vector>

#include "host/assets/asset.h"
#include "host/scene/scene_manager.h"

namespace host {

// The scenes of the build by position and path (kind "BuildList"):
//
//   {"kind": "BuildList", "scenes": [{"position": 0, "path": "Scenes/Splash"},
//                                    {"position": 1, "path": "Scenes/Game"}]}
//
// Paths name scene assets in the asset folder; the scene manager gets them
// without the ".json" ("Scenes/Splash"). The database reads
// "BuildList.json" at the folder's top when it mounts the folder.
class BuildListAsset final : public Asset {
public:
    const std::vector<BuildListEntry>& Entries() const { return entries_; }
    void SetEntries(std::vector<BuildListEntry> entries) { entries_ = std::move(entries); }

private:
    std::vector<BuildListEntry> entries_;
};

}  // namespace host
