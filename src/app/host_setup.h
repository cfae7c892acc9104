#pragma once

#include <filesystem>

#include "app_options.h"
#include "host/host.h"

namespace app {

// The host's options for a run of the game (desktop window, headless or the
// browser): the three layers' types, the preference file, the log, the seed
// and the build kind.
host::HostOptions MakeHostOptions(const AppOptions& options);

// Mounts the asset folder (--assets, else beside the program or in its data
// folder); logs where it is, or a warning when there is none.
void MountAssets(host::Host& host, const AppOptions& options, const std::filesystem::path& programFolder);

}  // namespace app
