// Headless frames of the game scene at rest, on boards of 10 to 10,000 cubes
// made of the shipped cube templates (each number cube with its jelly mesh,
// label and collider), with the shipped board view (its camera frames the
// walls) and the level shell; nothing is swiped. Their floor is the empty
// host's frame (shipped_level_bench.cpp): a board at rest should cost about
// the same whatever its size.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "framework/core/bootstrapper.h"
#include "host/assets/template.h"
#include "host/host.h"
#include "support/allocation_counter.h"
#include "support/quiet_host.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;

fs::path ShippedAssets() {
    return fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
}

// Rows of a board of about `cubes` cubes: walls around, the player in a
// corner, adders on every other inner cell.
std::string BoardRows(int cubes) {
    const int side = std::max(3, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(cubes)))));
    std::string rows;
    int made = 0;
    for (int r = 0; r < side; ++r) {
        std::string row;
        for (int c = 0; c < side; ++c) {
            const bool border = r == 0 || c == 0 || r == side - 1 || c == side - 1;
            const char* cell = ".";
            if (r == 1 && c == 1) cell = "P1";
            else if (border) cell = "#";
            else if (made < cubes) cell = "+1";
            if (cell[0] != '.') ++made;
            if (c) row += ' ';
            row += cell;
        }
        rows += std::string(r ? ", " : "") + "\"" + row + "\"";
    }
    return rows;
}

// The shipped assets with one more level, the generated board.
struct BoardAssets {
    fs::path folder;
    explicit BoardAssets(int cubes)
        : folder(fs::temp_directory_path() / ("numbercubes-rest-bench-" + std::to_string(std::random_device()()))) {
        fs::copy(ShippedAssets(), folder, fs::copy_options::recursive);
        std::ofstream(folder / "Levels/Rest.json")
            << R"({"kind": "Template", "root": {"name": "Rest", "children": [
                {"name": "Board", "id": "board", "board": {"legend": "Board/Legend", "rows": [)"
            << BoardRows(cubes) << R"(]}},
                {"include": "Templates/SwipeSurface", "set": {"PlayerPresenter.player": "#board/player"}},
                {"include": "Templates/LevelShell"}]}})";
    }
    ~BoardAssets() { fs::remove_all(folder); }
};

void MeasureFrames(benchmark::State& state, host::Host& host) {
    // Long enough for every jelly to settle after its first step.
    host.RunFrames(120, kFrame);
    const std::size_t before = bench_support::AllocationCount();
    for (auto _ : state) host.RunFrame(kFrame);
    state.counters["allocs"] =
        static_cast<double>(bench_support::AllocationCount() - before) / static_cast<double>(state.iterations());
}

void BM_BoardAtRestFrame(benchmark::State& state) {
    BoardAssets assets(static_cast<int>(state.range(0)));
    {
        host::Host host(testing_support::QuietOptions());
        host.Assets().Mount(assets.folder);
        Lumfield::Ostrel::Common::ModuleManagement::Bootstrapper::Bootstrap();
        host.Assets().LoadAsset<host::Template>("Templates/BoardView").Instantiate();
        host.Assets().LoadAsset<host::Template>("Levels/Rest").Instantiate();
        state.counters["objects"] = static_cast<double>(
            host.Assets().LoadAsset<host::Template>("Levels/Rest").ObjectCount());
        MeasureFrames(state, host);
    }
}
BENCHMARK(BM_BoardAtRestFrame)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace
