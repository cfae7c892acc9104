#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app_options.h"
#include "framework/framework_types.h"
#include "game/game_types.h"
#include "host/assets/asset_paths.h"
#include "host/host.h"
#include "host/host_types.h"
#include "input_recording.h"
#include "session.h"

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
    // Headless runs are scripts' and tests': their log goes with their output.
    hostOptions.consoleStream = options.headless ? host::ConsoleStream::StandardOutput : host::ConsoleStream::StandardError;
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

bool FramesLeft(const app::AppOptions& options, int framesRun) { return options.frames < 0 || framesRun < options.frames; }

int RunHeadless(host::Host& host, const app::AppOptions& options, app::Session& session) {
    for (int frame = 0; FramesLeft(options, frame) && !g_stopRequested && session.BetweenFrames(); ++frame) {
        const float seconds = session.NextFrameDuration(options.frameDuration);
        host.RunFrame(seconds);
        session.FrameRan(seconds);
    }
    return session.Finish();
}

int RunWindowed(host::Host& host, const app::AppOptions& options, app::Session& session) {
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
            return !g_stopRequested && window.PollEvents() && FramesLeft(options, frame++) && session.BetweenFrames();
        });
        host.SetRenderer(nullptr);
        return session.Finish();
    } catch (const std::exception& e) {
        std::cerr << "numbercubes: " << e.what() << " (use --headless to run without a window)\n";
        return 1;
    }
#else
    (void)host;
    (void)options;
    (void)session;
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
    app::AppOptions options = *parsed.options;
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    try {
        std::optional<app::InputRecording> replay;
        if (!options.replay.empty()) {
            replay = app::ReadRecording(options.replay);
            options.seed = replay->header.seed;
            options.frameDuration = replay->header.frameDuration;
            options.development = replay->header.development;
        } else if (!options.record.empty() && !options.seed) {
            options.seed = std::random_device{}();  // recorded, so a replay draws the same numbers
        }
        host::Host host(MakeHostOptions(options));
        MountAssets(host, options, ProgramFolder(argv[0]));
        app::Session session(host, options, std::move(replay));
        if (!session.Start()) return 1;
        return options.headless ? RunHeadless(host, options, session) : RunWindowed(host, options, session);
    } catch (const std::exception& e) {
        std::cerr << "numbercubes: " << e.what() << "\n";
        return 1;
    }
}
