// One frame of a 200-cube board with labels, drawn by the OpenGL renderer
// into a 540 x 960 window (SDL's offscreen driver unless a display is given;
// Mesa's llvmpipe software renderer on our machines). glFinish inside the
// timing makes it the cost of the whole frame, not just of issuing it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include <epoxy/gl.h>

#include "framework/core/bootstrapper.h"
#include "host/assets/template.h"
#include "host/host.h"
#include "platform/gl/scene_renderer.h"
#include "platform/sdl/window.h"
#include "support/quiet_host.h"

namespace {

namespace fs = std::filesystem;

fs::path ShippedAssets() { return fs::path(NC_SOURCE_DIR) / "assets"; }

// A 16 x 16 board: a ring of 60 walls, the player and 139 operators
// (adders, multipliers and dividers, filling the rows from the top) with
// their labels: 200 cubes.
std::string BigLevel() {
    std::mt19937 random(7);
    std::ostringstream rows;
    int operators = 0;
    for (int y = 0; y < 16; ++y) {
        rows << (y ? ",\n\"" : "\"");
        for (int x = 0; x < 16; ++x) {
            if (x) rows << ' ';
            if (x == 0 || y == 0 || x == 15 || y == 15) rows << '#';
            else if (x == 1 && y == 1) rows << "P1";
            else if (operators < 139) {
                static const char kinds[] = {'+', 'x', '/'};
                rows << kinds[random() % 3] << 1 + random() % 20;
                ++operators;
            } else rows << '.';
        }
        rows << '"';
    }
    return R"({"kind": "Template", "root": {"name": "Big", "children": [{"name": "Board", "id": "board",
        "board": {"legend": "Board/Legend", "origin": [0, 0], "rows": [)" + rows.str() + R"(]}}]}})";
}

// The shipped asset folder copied, with the big level beside the first one.
fs::path MakeAssets() {
    const fs::path folder = fs::temp_directory_path() / ("numbercubes-render-bench-" + std::to_string(std::random_device()()));
    fs::copy(ShippedAssets(), folder, fs::copy_options::recursive);
    std::ofstream(folder / "Levels/Big.json") << BigLevel();
    return folder;
}

void BM_DrawFrameOf200CubesWithLabels(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::optional<platform::sdl::Window> window;
    std::optional<platform::gl::SceneRenderer> renderer;
    try {
        window.emplace("render bench", 540, 960);
        renderer.emplace(platform::gl::GlslDialect::Desktop330, NC_DEFAULT_FONT);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    window->SetSwapInterval(0);
    const fs::path assets = MakeAssets();
    {
        host::Host host(testing_support::QuietOptions());
        const host::Vec2 size = window->DrawableSize();
        host.Input().GetScreen().SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        host.Assets().Mount(assets);
        Lumfield::Ostrel::Common::ModuleManagement::Bootstrapper::Bootstrap();
        host.Assets().LoadAsset<host::Template>("Templates/BoardView").Instantiate();
        host.Assets().LoadAsset<host::Template>("Levels/Big").Instantiate();
        host.RunFrames(3, 1.0f / 60.0f);  // started, framed, every mesh uploaded
        for (auto _ : state) {
            renderer->Render(host);
            glFinish();
        }
        const platform::gl::RenderStats& stats = renderer->LastFrameStats();
        state.counters["cubes"] = stats.meshesDrawn;
        state.counters["draw calls"] = stats.drawCalls;
        state.counters["label quads"] = static_cast<double>(stats.worldLabelQuads);
        state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    }
    fs::remove_all(assets);
}
BENCHMARK(BM_DrawFrameOf200CubesWithLabels)->Unit(benchmark::kMillisecond);

}  // namespace
