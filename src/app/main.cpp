#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app_options.h"
#include "framework/core/bootstrapper.h"
#include "framework/framework_types.h"
#include "framework/presentation/debug_menu_secret_trigger.h"
#include "game/game_types.h"
#include "host/assets/asset_paths.h"
#include "host/host.h"
#include "host/host_types.h"

#ifdef NC_HAVE_FRONTEND
#include "platform/sdl/window.h"
#endif

namespace {

volatile std::sig_atomic_t g_stopRequested = 0;
void RequestStop(int) { g_stopRequested = 1; }

host::HostOptions MakeHostOptions(const app::AppOptions& options) {
    host::HostOptions hostOptions;
    hostOptions.registerTypes = {host::RegisterHostTypes, Lumfield::Ostrel::Common::RegisterFrameworkTypes,
                                 NumberCubes::RegisterGameTypes};
    hostOptions.preferencesFile =
        options.preferences.empty() ? app::DefaultPreferencesFile() : options.preferences;
    hostOptions.consoleLog = !options.quiet;
    hostOptions.randomSeed = options.seed;
    hostOptions.developmentBuild = options.development;
    return hostOptions;
}

// The folder of the running program (for the asset folder beside it).
std::filesystem::path ProgramFolder(const char* argv0) {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::absolute(argv0).parent_path() : self.parent_path();
}

void MountAssets(host::Host& host, const app::AppOptions& options, const std::filesystem::path& programFolder) {
    if (auto folder = host::FindAssetFolder(options.assets, programFolder)) {
        host.Assets().Mount(*folder);
        host.GetLog().Info("AssetDatabase: asset folder " + folder->string());
    } else {
        host.GetLog().Warning("AssetDatabase: no asset folder next to the program or in its data folder; use --assets DIR");
    }
}

// Start-up proper: the module registry's modules, once per launch, before
// the first scene loads. False, with the failure logged and printed, when
// the registry is missing or faulty.
bool BootModules(host::Host& host) {
    try {
        Lumfield::Ostrel::Common::ModuleManagement::Bootstrapper::Bootstrap();
        return true;
    } catch (const std::exception& e) {
        host.GetLog().Error(std::string("Bootstrapper: start-up failed: ") + e.what());
        std::cerr << "numbercubes: start-up failed: " << e.what() << "\n";
        return false;
    }
}

// After the first scene is there: the debug menu's trigger, in development
// builds only. A faulty trigger asset is reported; the game goes on without it.
void CreateDebugMenuTrigger(host::Host& host) {
    try {
        Lumfield::Ostrel::Common::DebugMenuSecretTrigger::CreateAtStartup(host);
    } catch (const std::exception& e) {
        host.GetLog().Error(std::string("DebugMenuSecretTrigger: the trigger could not be created: ") + e.what());
    }
}

int RunHeadless(host::Host& host, const app::AppOptions& options) {
    for (int frame = 0; (options.frames < 0 || frame < options.frames) && !g_stopRequested; ++frame)
        host.RunFrame(options.frameDuration);
    return 0;
}

int RunWindowed(host::Host& host, const app::AppOptions& options) {
#ifdef NC_HAVE_FRONTEND
    try {
        platform::sdl::Window window("Number Cubes", 540, 960);
        struct Presenter : host::FrameRenderer {
            platform::sdl::Window& window;
            explicit Presenter(platform::sdl::Window& w) : window(w) {}
            void Render(host::Host&) override { window.Present(); }
        } presenter(window);
        host.SetRenderer(&presenter);
        int frame = 0;
        host.RunRealTime([&] {
            return !g_stopRequested && window.PollEvents() && (options.frames < 0 || frame++ < options.frames);
        });
        host.SetRenderer(nullptr);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "numbercubes: " << e.what() << " (use --headless to run without a window)\n";
        return 1;
    }
#else
    (void)host;
    (void)options;
    std::cerr << "numbercubes: this build has no window front end; use --headless\n";
    return 1;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const app::ParseResult parsed = app::ParseCommandLine(arguments);
    if (!parsed.options) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.output;
        return parsed.exitCode;
    }
    const app::AppOptions& options = *parsed.options;
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    try {
        host::Host host(MakeHostOptions(options));
        MountAssets(host, options, ProgramFolder(argv[0]));
        if (!BootModules(host)) return 1;
        CreateDebugMenuTrigger(host);
        return options.headless ? RunHeadless(host, options) : RunWindowed(host, options);
    } catch (const std::exception& e) {
        std::cerr << "numbercubes: " << e.what() << "\n";
        return 1;
    }
}
