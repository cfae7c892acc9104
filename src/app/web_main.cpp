// The browser build's program: the page's query stands for the command line
// (page_query.h), the host is set up as on the desktop, and the game runs on
// the page's requestAnimationFrame loop (platform/web) until the page goes.

#include <filesystem>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "app_options.h"
#include "host/host.h"
#include "host_setup.h"
#include "page_query.h"
#include "page_state.h"
#include "platform/gl/scene_renderer.h"
#include "platform/web/browser_storage.h"
#include "platform/web/web_canvas.h"
#include "platform/web/web_game_loop.h"
#include "platform/web/web_page.h"
#include "session.h"

namespace {

// Everything the page's loop uses; kept for the page's life.
struct WebRun {
    app::AppOptions options;
    std::unique_ptr<host::Host> host;
    std::unique_ptr<platform::web::WebCanvas> canvas;
    std::unique_ptr<platform::gl::SceneRenderer> renderer;
    std::unique_ptr<platform::web::BrowserStorage> storage;
    std::unique_ptr<app::Session> session;
};

// Packed into the download by the build (numbercubes.data).
constexpr const char* kAssetFolder = "/assets";

int Fail(const std::string& text) {
    platform::web::ShowProblem("Number Cubes cannot start: " + text);
    platform::web::ReportFinished(1);
    return 1;
}

}  // namespace

int main() {
    const app::ParseResult parsed = app::ParseCommandLine(app::PageQueryArguments(platform::web::PageQuery()));
    if (!parsed.options) return Fail(parsed.output);
    auto* run = new WebRun{};  // never freed: the page runs it until it goes
    run->options = *parsed.options;
    app::AppOptions& options = run->options;
    if (options.assets.empty()) options.assets = kAssetFolder;
    options.preferences = std::string(platform::web::kPersistentFolder) + "/preferences.json";
    try {
        host::HostOptions hostOptions = app::MakeHostOptions(options);
        // The console's log, not its error channel, for ordinary lines.
        hostOptions.consoleStream = host::ConsoleStream::StandardOutput;
        run->host = std::make_unique<host::Host>(std::move(hostOptions));
        host::Host& host = *run->host;
        app::MountAssets(host, options, "/");
        run->canvas = std::make_unique<platform::web::WebCanvas>("#canvas");
        // The text atlas the build baked beside the font (baked here if it is not there).
        run->renderer = std::make_unique<platform::gl::SceneRenderer>(
            platform::gl::GlslDialect::Es300, NC_DEFAULT_FONT,
            std::filesystem::path(NC_DEFAULT_FONT).parent_path() / NC_FONT_ATLAS_NAME);
        run->storage = std::make_unique<platform::web::BrowserStorage>(host.Log(), options.preferences);
        run->session = std::make_unique<app::Session>(host, options, std::nullopt);
        app::Session& session = *run->session;
        if (!session.Start()) return Fail("the game's assets do not load (see the console)");
        platform::web::WebLoopSettings settings;
        settings.frameDuration = [&session](float measured) { return session.NextFrameDuration(measured); };
        settings.keepRunning = [run] {
            // Published when it changes, for scripts and the page's tests.
            static std::string shown;
            std::string state = app::PageStateJson(*run->host, run->session->Watch(), run->canvas->PixelRatio());
            if (state != shown) platform::web::SetPageState(shown = std::move(state));
            return run->session->BetweenFrames();
        };
        settings.finished = [&session] {
            const int status = session.Finish();
            std::cout.flush();
            platform::web::ReportFinished(status);
        };
        if (!session.BetweenFrames()) {
            settings.finished();
            return 0;
        }
        platform::web::StartGameLoop(host, *run->canvas, *run->renderer, *run->storage, std::move(settings));
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    return 0;
}
