#pragma once

// The tutorial's promise, proven per level: its play state declares the win
// when the second of its watched cubes is eaten, so the board must let the
// player eat the first one before the second, and never the second first.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/levels/level_solver.h"

namespace host {
class ObjectAsset;
}

namespace NumberCubes::Tools {

// A cell of the board, (x, y) as the board's references name it ("#board/3,1").
using BoardCellAt = std::pair<int, int>;

// The cells of the cubes a level's TutorialGamePlayState watches, in its
// order; nullopt when the level has no tutorial state. Throws
// std::invalid_argument when a watched entry does not name a board cell.
std::optional<std::vector<BoardCellAt>> WatchedTutorialCells(const host::ObjectAsset& level);

struct TutorialOrder {
    enum class Verdict {
        InOrder,     // no sequence of swipes eats the second watched cube while the first is left
        OutOfOrder,  // `swipes` eat the second watched cube first
        Undecided,   // gave up after limits.maxStates positions
    };
    Verdict verdict = Verdict::InOrder;
    std::vector<SlideDirection> swipes;
    std::size_t positions = 0;
};

// Tries every position the board can reach before the tutorial is decided
// (the second watched cube eaten, or the player's cube lost). Throws
// std::invalid_argument when a watched cell holds no operator cube.
TutorialOrder ProveTutorialOrder(const BoardGrid& grid, BoardCellAt first, BoardCellAt second,
                                 const SolveLimits& limits = {});

}  // namespace NumberCubes::Tools
