// What the play screen's advice costs: the level solver's search from a
// shipped board, whole and in the slices the advisor runs per frame
// (BoardAdvisor's positionsPerFrame, 500 in the shipped play screen).
// Level 24 from its start is the longest win; level 6 after L, U, R is a
// board with no win left, whose search must try every reachable position;
// the costliest board within three swipes of a level's start is the worst
// the advisor is likely to meet.
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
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

// The costliest search the advisor meets within three swipes of any shipped
// level's start: the board, among all those reachable so, whose search
// explores the most positions.
BoardGrid CostliestNearStart() {
    BoardGrid worst;
    std::size_t most = 0;
    const char* const letters = "RLUD";
    for (int level = 1; level <= 24; ++level) {
        const BoardGrid start = ShippedBoard(fmt::format("Levels/Level{:02}.json", level));
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b)
                for (int c = 0; c < 4; ++c) {
                    const BoardGrid board = After(start, std::string{letters[a], letters[b], letters[c]});
                    const std::size_t explored = NumberCubes::SolveBoard(board).statesExplored;
                    if (explored > most) {
                        most = explored;
                        worst = board;
                    }
                }
    }
    return worst;
}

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

// One frame's work: the first slice of `range(0)` positions of a search
// (later slices expand as many positions from a larger table).
void BM_FrameSlice(benchmark::State& state, BoardGrid grid) {
    const auto slice = static_cast<std::size_t>(state.range(0));
    std::size_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BoardSearch search(grid);
        state.ResumeTiming();
        benchmark::DoNotOptimize(search.Advance(slice));
    }
    BoardSearch counted(grid);
    for (frames = 1; !counted.Advance(slice); ++frames) {
    }
    state.counters["frames"] = static_cast<double>(frames);  // the whole search, in slices
}

const BoardGrid& Costliest() {
    static const BoardGrid board = CostliestNearStart();
    return board;
}

}  // namespace

BENCHMARK_CAPTURE(BM_WholeSearch, level24_start, Level24())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeSearch, level06_stuck, Level06Stuck())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeSearch, costliest_near_start, Costliest())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameSlice, level24_start, Level24())->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameSlice, costliest_near_start, Costliest())->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
