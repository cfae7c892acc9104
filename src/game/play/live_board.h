#pragma once

// The board as it stands in the scene, in the solver's terms: walls, the
// player's cube with its number and the operator cubes not eaten yet, each
// on the cell its world position rounds to. The play screen asks the solver
// about it between slides (the cubes then stand on whole cells).

#include <optional>

#include "game/levels/board.h"

namespace host {
class Host;
}

namespace NumberCubes {

// Nullopt while no cube carries the player's tag (before a level, or once
// the player's cube is eaten). Cubes already marked for destruction are left
// out: they are gone from the board at the end of the frame.
std::optional<BoardGrid> ReadLiveBoard(const host::Host& host);

}  // namespace NumberCubes
