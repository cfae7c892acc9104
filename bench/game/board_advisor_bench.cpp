// What the play screen's advice costs: the level solver's search from a
// shipped board, whole and in the slices the advisor runs per frame
// (BoardAdvisor's positionsPerFrame, 2,000 in the shipped play screen).
// Level 24 from its start is the longest win; level 6 after L, U, R is a
// board with no win left, whose search must try every reachable position.
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "game/levels/board.h"
#include "game/levels/level_solver.h"

namespace {

using NumberCubes::BoardGrid;
using NumberCubes::BoardSearch;
using NumberCubes::ParseBoardRows;

std::filesystem::path Assets() {
    if (const char* source = std::getenv("NC_SOURCE_DIR")) return std::filesystem::path(source) / "assets";
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
}

// The board of a shipped level file.
BoardGrid ShippedBoard(const std::string& level) {
    std::ifstream in(Assets() / level);
    const nlohmann::json file = nlohmann::json::parse(in);
    std::vector<std::string> rows;
    for (const nlohmann::json& child : file["root"]["children"])
        if (child.contains("board")) rows = child["board"]["rows"].get<std::vector<std::string>>();
    return ParseBoardRows(rows);
}

// The board after some swipes: the player's cube moved, the eaten cubes gone.
BoardGrid After(const BoardGrid& grid, const std::string& swipes) {
    const NumberCubes::BoardPuzzle puzzle(grid);
    NumberCubes::BoardPuzzle::Position at = puzzle.Start();
    for (char letter : swipes) at = puzzle.Slide(at, *NumberCubes::DirectionFromLetter(letter)).position;
    BoardGrid after = grid;
    for (NumberCubes::BoardCell& cell : after.cells) {
        if (cell.kind == NumberCubes::BoardCellKind::Player) cell.kind = NumberCubes::BoardCellKind::Empty;
        for (std::size_t i = 0; i < puzzle.Operators().size(); ++i)
            if (!at.left[i] && puzzle.Operators()[i].x == cell.x && puzzle.Operators()[i].y == cell.y)
                cell.kind = NumberCubes::BoardCellKind::Empty;
        if (cell.x == at.x && cell.y == at.y) {
            cell.kind = NumberCubes::BoardCellKind::Player;
            cell.number = at.number;
        }
    }
    return after;
}

BoardGrid Level24() { return ShippedBoard("Levels/Level24.json"); }
BoardGrid Level06Stuck() { return After(ShippedBoard("Levels/Level06.json"), "LUR"); }

void BM_WholeSearch(benchmark::State& state, BoardGrid grid) {
    std::size_t positions = 0;
    for (auto _ : state) {
        BoardSearch search(grid);
        while (!search.Advance(1 << 20)) {
        }
        positions = search.Result().statesExplored;
        benchmark::DoNotOptimize(search.Result().verdict);
    }
    state.counters["positions"] = static_cast<double>(positions);
}

// One frame's share: the slowest slice of a search cut into slices of
// `range(0)` positions.
void BM_FrameSlice(benchmark::State& state, BoardGrid grid) {
    const auto slice = static_cast<std::size_t>(state.range(0));
    std::size_t slices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BoardSearch search(grid);
        state.ResumeTiming();
        std::size_t taken = 1;
        while (!search.Advance(slice)) ++taken;
        slices = taken;
    }
    // Time per iteration divided by slices: one frame's average share.
    state.counters["frames"] = static_cast<double>(slices);
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(slices) * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK_CAPTURE(BM_WholeSearch, level24_start, Level24())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeSearch, level06_stuck, Level06Stuck())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameSlice, level24_start, Level24())->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameSlice, level06_stuck, Level06Stuck())->Arg(2000)->Unit(benchmark::kMillisecond);
