/*
 * Translates the parsed command line into what the host needs: MakeHostOptions fills the host's
 * options, and MountAssets then works on a host that already exists.
 */
#include "host_setup.h"

#include "framework/framework_types.h"
#include "game/game_types.h"
#include "host/assets/asset_paths.h"
#include "host/host_types.h"

namespace app {

host::HostOptions MakeHostOptions(const AppOptions& options) {
    host::HostOptions hostOptions;
    hostOptions.registerTypes = {host::RegisterHostTypes, Lumfield::Ostrel::Common::RegisterFrameworkTypes,
                                 NumberCubes::RegisterGameTypes};
    // An empty path means --prefs was not given.
    hostOptions.preferencesFile = options.preferences.empty() ? DefaultPreferencesFile() : options.preferences;
    hostOptions.consoleLog = !options.quiet;
    // Headless runs are for scripts and tests: their log goes with their output.
    hostOptions.consoleStream =
        options.headless ? host::ConsoleStream::StandardOutput : host::ConsoleStream::StandardError;
    // The seed and the build kind are passed on even when unset, leaving that case to the host.
    hostOptions.randomSeed = options.seed;
    hostOptions.developmentBuild = options.development;
    return hostOptions;
}

// Finding no folder is not an error here: the function warns and returns, with nothing mounted.
void MountAssets(host::Host& host, const AppOptions& options, const std::filesystem::path& programFolder) {
    if (auto folder = host::FindAssetFolder(options.assets, programFolder)) {
        host.Assets().Mount(*folder);
        host.Log().Info("AssetDatabase: asset folder " + folder->string());
    } else {
        host.Log().Warning("AssetDatabase: no asset folder next to the program, in its data folder or in $XDG_DATA_DIRS; use --assets DIR");
    }
}

}  // namespace app
