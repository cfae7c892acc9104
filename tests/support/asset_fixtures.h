#pragma once

// The asset tests' checked-in folder (tests/host/assets/fixtures) and the
// fixture kinds its files name; the game's board tests read it too.

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "host/assets/asset_database.h"
#include "host/assets/template.h"
#include "host/host.h"
#include "support/fixture_types.h"
#include "support/quiet_host.h"

namespace fixtures {

// A quiet host's options with the fixture kinds registered after the
// program's layers.
inline host::HostOptions HostOptions() {
    host::HostOptions options = testing_support::QuietOptions();
    options.registerTypes.push_back(RegisterFixtureTypes);
    return options;
}

// The checked-in asset folder: under NC_SOURCE_DIR when the test runner sets
// it (a compiler cache may make __FILE__ relative to the build folder).
inline std::filesystem::path FixtureFolder() {
    if (const char* source = std::getenv("NC_SOURCE_DIR"))
        return std::filesystem::path(source) / "tests" / "host" / "assets" / "fixtures";
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "host" / "assets" / "fixtures";
}

// The first descendant (depth first) with that name, or nullptr.
inline host::SceneObject* FindByName(host::SceneObject& root, std::string_view name) {
    if (root.Name() == name) return &root;
    for (std::size_t i = 0; i < root.ChildCount(); ++i)
        if (host::SceneObject* found = FindByName(root.ChildAt(i), name)) return found;
    return nullptr;
}

}  // namespace fixtures
