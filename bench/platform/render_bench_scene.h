// The boards the drawing benchmarks draw: square boards of the game's own
// cubes (a ring of walls, the player, adders, multipliers and dividers with
// their number labels), loaded from the shipped assets into a host, in a
// 540 x 960 window of SDL's offscreen driver unless a display is given.
#pragma once

#include <cmath>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "framework/core/bootstrapper.h"
#include "host/assets/template.h"
#include "host/host.h"
#include "platform/sdl/window.h"
#include "support/quiet_host.h"

namespace render_bench {

namespace fs = std::filesystem;

inline constexpr int kWidth = 540;
inline constexpr int kHeight = 960;

// The CPU time of the whole process, every thread's: with a software driver
// (llvmpipe) the rasterising threads' work is the GPU's side of a frame.
inline double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A square board of `cubes` cubes: a ring of walls, the player in a corner
// and operators filling the rows from the top.
inline std::string BoardTemplate(int cubes) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(cubes))));
    const int ring = side > 1 ? 4 * side - 4 : 1;
    std::mt19937 random(7);
    std::ostringstream rows;
    int placed = 0;
    for (int y = 0; y < side; ++y) {
        rows << (y ? ",\n\"" : "\"");
        for (int x = 0; x < side; ++x) {
            if (x) rows << ' ';
            const bool edge = x == 0 || y == 0 || x == side - 1 || y == side - 1;
            if (edge) {
                rows << '#';
            } else if (placed >= cubes - ring) {
                rows << '.';
            } else if (x == 1 && y == 1) {
                rows << "P1";
                ++placed;
            } else {
                static const char kinds[] = {'+', 'x', '/'};
                rows << kinds[random() % 3] << 1 + random() % 20;
                ++placed;
            }
        }
        rows << '"';
    }
    return R"({"kind": "Template", "root": {"name": "Big", "children": [{"name": "Board", "id": "board",
        "board": {"legend": "Board/Legend", "origin": [0, 0], "rows": [)" +
           rows.str() + R"(]}}]}})";
}

// The shipped asset folder copied, with the board as Levels/Big.
inline fs::path MakeAssets(int cubes) {
    const fs::path folder =
        fs::temp_directory_path() / ("numbercubes-render-bench-" + std::to_string(std::random_device()()));
    fs::copy(fs::path(NC_SOURCE_DIR) / "assets", folder, fs::copy_options::recursive);
    std::ofstream(folder / "Levels/Big.json") << BoardTemplate(cubes);
    return folder;
}

// A window, and a host showing the board framed by the game's camera, every
// component started.
class BoardScene {
public:
    explicit BoardScene(int cubes) : assets_(MakeAssets(cubes)) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        window_.emplace("render bench", kWidth, kHeight);
        window_->SetSwapInterval(0);
        host_.emplace(testing_support::QuietOptions());
        const host::Vec2 size = window_->DrawableSize();
        host_->Input().GetScreen().SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        host_->Assets().Mount(assets_);
        Lumfield::Ostrel::Common::ModuleManagement::Bootstrapper::Bootstrap();
        host_->Assets().LoadAsset<host::Template>("Templates/BoardView").Instantiate();
        host_->Assets().LoadAsset<host::Template>("Levels/Big").Instantiate();
        host_->RunFrames(3, 1.0f / 60.0f);  // started and framed
    }
    ~BoardScene() {
        host_.reset();
        std::error_code ignored;
        fs::remove_all(assets_, ignored);
    }
    BoardScene(const BoardScene&) = delete;
    BoardScene& operator=(const BoardScene&) = delete;

    host::Host& Host() { return *host_; }
    platform::sdl::Window& Window() { return *window_; }

private:
    fs::path assets_;
    std::optional<platform::sdl::Window> window_;
    std::optional<host::Host> host_;
};

}  // namespace render_bench
