#include <csignal>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app_options.h"
#include "host/host.h"
#include "host_setup.h"
#include "input_recording.h"
#include "session.h"

#ifdef NC_HAVE_FRONTEND
#include "platform/gl/scene_renderer.h"
#include "platform/sdl/game_loop.h"
#include "platform/sdl/window.h"
#endif

namespace {

// A signal handler may portably do little more than write a volatile sig_atomic_t, so the handler
// leaves the stopping to the loops.
volatile std::sig_atomic_t g_stopRequested = 0;
void RequestStop(int) { g_stopRequested = 1; }

// The folder of the running program (for the asset folder beside it).
std::filesystem::path ProgramFolder(const char* argv0) {
    std::error_code error;
    // On Linux this link names the running binary even when argv[0] is a bare name found through
    // PATH. Where it cannot be read, argv[0] is resolved against the working directory.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::absolute(argv0).parent_path() : self.parent_path();
}

// A replay runs as its recording ran: the same seed, frame duration and
// build kind (and, windowed, a window of the recorded size unless --size says
// otherwise).
void ApplyRecording(const app::InputRecording& recording, const std::vector<std::string>& arguments,
                    app::AppOptions& options) {
    options.seed = recording.header.seed;
    options.frameDuration = recording.header.frameDuration;
    options.development = recording.header.development;
    bool sizeGiven = false;
    // rfind at position 0 is a starts-with test, so "--size=..." counts as well as a bare
    // "--size".
    for (const std::string& argument : arguments) sizeGiven = sizeGiven || argument.rfind("--size", 0) == 0;
    if (!options.headless && !sizeGiven) {
        // Asking for frame 1 lets a change recorded before the first frame win over the header:
        // 720x1280 there and 540x960 from frame 1 opens 540x960.
        const app::ScreenState screen = app::ScreenAt(recording, 1);
        options.width = screen.width;
        options.height = screen.height;
    }
}

bool FramesLeft(const app::AppOptions& options, int framesRun) {
    // A negative count means no limit. With frames at 3, the counts 0, 1 and 2 pass and 3 stops.
    return options.frames < 0 || framesRun < options.frames;
}

int RunHeadless(host::Host& host, const app::AppOptions& options, app::Session& session) {
    // BetweenFrames stands last so that it is not called once the frame limit is reached or a stop
    // is requested.
    for (int frame = 0; FramesLeft(options, frame) && !g_stopRequested && session.BetweenFrames(); ++frame) {
        host.RunFrame(session.NextFrameDuration(options.frameDuration));
    }
    return session.Finish();
}

// The game's start: its assets mounted and its first scene loaded into
// `session`, left empty when the game could not start (it has said why).
void StartSession(host::Host& host, const app::AppOptions& options, std::optional<app::InputRecording> replay,
                  const std::filesystem::path& programFolder, std::optional<app::Session>& session) {
    app::MountAssets(host, options, programFolder);
    session.emplace(host, options, std::move(replay));
    if (!session->Start()) session.reset();
}

int RunWindowed(host::Host& host, const app::AppOptions& options, std::optional<app::InputRecording> replay,
                const std::filesystem::path& programFolder) {
#ifdef NC_HAVE_FRONTEND
#ifdef NC_GLES
    constexpr auto dialect = platform::gl::GlslDialect::Es300;
#else
    constexpr auto dialect = platform::gl::GlslDialect::Desktop330;
#endif
    // The window, its GL context and the renderer (most of a start, spent
    // in the system's libraries) are made while a second thread starts the
    // game: the two share nothing until the first frame. The window shows
    // once the game has started, so a start that fails opens none.
    std::optional<app::Session> session;
    std::exception_ptr startFailure;
    std::optional<platform::sdl::Window> window;
    std::optional<platform::gl::SceneRenderer> renderer;
    std::string windowProblem;
    try {
        platform::sdl::Window::StartVideo();  // before the second thread: see there
    } catch (const std::exception& e) {
        std::cerr << "numbercubes: " << e.what() << " (use --headless to run without a window)\n";
        return 1;
    }
    {
        std::jthread starter([&] {
            try {
                StartSession(host, options, std::move(replay), programFolder, session);
            } catch (...) {
                startFailure = std::current_exception();
            }
        });
        try {
            window.emplace("Number Cubes", options.width, options.height, /*hidden=*/true);
            // The text atlas the build baked beside the program (baked here
            // when it is missing or stale).
            renderer.emplace(dialect, NC_DEFAULT_FONT, programFolder / NC_FONT_ATLAS_NAME);
        } catch (const std::exception& e) {
            windowProblem = e.what();
        }
    }
    if (startFailure) std::rethrow_exception(startFailure);
    if (!session) return 1;
    if (!windowProblem.empty()) {
        std::cerr << "numbercubes: " << windowProblem << " (use --headless to run without a window)\n";
        return 1;
    }
    try {
        window->Show();
        platform::sdl::LoopSettings settings;
        settings.frames = options.frames;
        settings.screenshot = options.screenshot;
        // A replay's pointer events are the recording's alone.
        settings.ignoreUserInput = !options.replay.empty();
        settings.frameDuration = [&session](float measured) { return session->NextFrameDuration(measured); };
        settings.keepRunning = [&session] { return !g_stopRequested && session->BetweenFrames(); };
        platform::sdl::LoopOutcome outcome;
        if (session->BetweenFrames()) outcome = platform::sdl::RunGameLoop(host, *window, *renderer, settings);
        if (!outcome.screenshotProblem.empty()) {
            host.Log().Error("numbercubes: " + outcome.screenshotProblem);
            std::cerr << "numbercubes: " << outcome.screenshotProblem << "\n";
            session->Finish();
            return 1;
        }
        if (!options.screenshot.empty() && std::filesystem::exists(options.screenshot))
            host.Log().Info("numbercubes: saved the screenshot " + options.screenshot.string());
        return session->Finish();
    } catch (const std::exception& e) {
        std::cerr << "numbercubes: " << e.what() << " (use --headless to run without a window)\n";
        return 1;
    }
#else
    (void)host;
    (void)options;
    (void)replay;
    (void)programFolder;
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
            ApplyRecording(*replay, arguments, options);
        } else if (!options.record.empty() && !options.seed) {
            options.seed = std::random_device{}();  // recorded, so that a replay draws the same numbers
        }
        host::Host host(app::MakeHostOptions(options));
        const std::filesystem::path programFolder = ProgramFolder(argv[0]);
        if (!options.headless) return RunWindowed(host, options, std::move(replay), programFolder);
        std::optional<app::Session> session;
        StartSession(host, options, std::move(replay), programFolder, session);
        return session ? RunHeadless(host, options, *session) : 1;
    } catch (const std::exception& e) {
        std::cerr << "numbercubes: " << e.what() << "\n";
        return 1;
    }
}
