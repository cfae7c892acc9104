#pragma once

#include <filesystem>

#include "fixture_types.h"
#include "host/assets/asset_database.h"
#include "host/assets/template.h"
#include "host/host.h"
#include "support/quiet_host.h"

namespace fixtures {

// A quiet host's options with the fixture kinds registered after the host's.
inline host::HostOptions HostOptions() {
    host::HostOptions options = testing_support::QuietOptions();
    options.registerTypes.push_back(RegisterFixtureTypes);
    return options;
}

// The checked-in asset folder of these tests.
inline std::filesystem::path FixtureFolder() { return std::filesystem::path(__FILE__).parent_path() / "fixtures"; }

// The first descendant (depth first) with that name, or nullptr.
inline host::SceneObject* FindByName(host::SceneObject& root, std::string_view name) {
    if (root.Name() == name) return &root;
    for (std::size_t i = 0; i < root.ChildCount(); ++i)
        if (host::SceneObject* found = FindByName(root.ChildAt(i), name)) return found;
    return nullptr;
}

}  // namespace fixtures
