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
#include "first_level.h"
#include "level_outcome.h"

#ifdef NC_HAVE_FRONTEND
#include "platform/gl/scene_renderer.h"
#include "platform/sdl/game_loop.h"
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

// With --exit-on-level-end, a decided level ends the run a second later
// (the last eat plays out first).
constexpr float kSecondsShownAfterLevelEnd = 1.0f;

bool LevelRunGoesOn(const app::AppOptions& options, const app::LevelOutcomeWatcher& watcher) {
    return !options.exitOnLevelEnd || watcher.Outcome() == app::LevelOutcome::Playing ||
           watcher.SecondsSinceEnd() < kSecondsShownAfterLevelEnd;
}

int ExitStatus(const app::AppOptions& options, const app::LevelOutcomeWatcher& watcher) {
    return options.exitOnLevelEnd && watcher.Outcome() == app::LevelOutcome::Lost ? app::kLevelLostExitCode : 0;
}

int RunHeadless(host::Host& host, const app::AppOptions& options, app::LevelOutcomeWatcher& watcher) {
    for (int frame = 0; (options.frames < 0 || frame < options.frames) && !g_stopRequested; ++frame) {
        host.RunFrame(options.frameDuration);
        if (!LevelRunGoesOn(options, watcher)) break;
    }
    return ExitStatus(options, watcher);
}

int RunWindowed(host::Host& host, const app::AppOptions& options, app::LevelOutcomeWatcher& watcher) {
#ifdef NC_HAVE_FRONTEND
    try {
        platform::sdl::Window window("Number Cubes", options.width, options.height);
#ifdef NC_GLES
        constexpr auto dialect = platform::gl::GlslDialect::Es300;
#else
        constexpr auto dialect = platform::gl::GlslDialect::Desktop330;
#endif
        platform::gl::SceneRenderer renderer(dialect, NC_DEFAULT_FONT);
        platform::sdl::LoopSettings settings;
        settings.frames = options.frames;
        settings.screenshot = options.screenshot;
        settings.keepRunning = [&] { return !g_stopRequested && LevelRunGoesOn(options, watcher); };
        platform::sdl::RunGameLoop(host, window, renderer, settings);
        if (!options.screenshot.empty() && std::filesystem::exists(options.screenshot))
            host.GetLog().Info("numbercubes: saved the screenshot " + options.screenshot.string());
        return ExitStatus(options, watcher);
    } catch (const std::exception& e) {
        std::cerr << "numbercubes: " << e.what() << " (use --headless to run without a window)\n";
        return 1;
    }
#else
    (void)host;
    (void)options;
    (void)watcher;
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
        app::LevelOutcomeWatcher watcher(host);
        try {
            app::StartFirstLevel(host);
        } catch (const std::exception& e) {
            host.GetLog().Error(std::string("numbercubes: cannot start the first level: ") + e.what());
            std::cerr << "numbercubes: cannot start the first level: " << e.what() << "\n";
            return 1;
        }
        CreateDebugMenuTrigger(host);
        return options.headless ? RunHeadless(host, options, watcher) : RunWindowed(host, options, watcher);
    } catch (const std::exception& e) {
        std::cerr << "numbercubes: " << e.what() << "\n";
        return 1;
    }
}
