/*
 * Builds the solver's grid from tagged scene objects: it reads the cubes into a list, takes their
 * bounding box, then writes each one into its cell. The player's cube is read first, which ends
 * the work early when there is none and gives it priority on a shared cell. World y grows upwards
 * while rows count from the top, so rows are flipped on the way.
 */
#include "game/play/live_board.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "game/gameplay/game_config.h"
#include "game/gameplay/number_holder.h"
#include "game/gameplay/number_operator.h"
#include "host/host.h"

namespace NumberCubes {

namespace {

struct Placed {
    BoardCellKind kind;
    std::uint32_t number;
    int x;
    int y;
};

// Rounds to the nearest whole cell: 2.98 gives 3, where a plain cast would give 2.
int CellOf(float coordinate) { return static_cast<int>(std::lround(coordinate)); }

// Walls need no number; other cubes without a NumberHolder are left out. For operator cubes the
// kind passed in is provisional: the operator component found on the object replaces it, and a
// cube with none is left out too.
std::optional<Placed> Read(const host::SceneObject& object, BoardCellKind kind) {
    if (object.IsPendingDestroy() || !object.ActiveInHierarchy()) return std::nullopt;
    const host::Vec3 at = object.GetTransform().Position();
    Placed placed{kind, 0, CellOf(at.x), CellOf(at.y)};
    if (kind == BoardCellKind::Wall) return placed;
    const NumberHolder* holder = object.GetComponent<NumberHolder>();
    if (!holder) return std::nullopt;
    placed.number = holder->Number();
    if (kind == BoardCellKind::Player) return placed;
    if (object.GetComponent<NumberMultiplier>()) placed.kind = BoardCellKind::Multiplier;
    else if (object.GetComponent<NumberDivider>()) placed.kind = BoardCellKind::Divider;
    else if (object.GetComponent<NumberAdder>()) placed.kind = BoardCellKind::Adder;
    else return std::nullopt;
    return placed;
}

}  // namespace

std::optional<BoardGrid> ReadLiveBoard(const host::Host& host) {
    const GameConfig& config = GameConfig::Instance();
    const host::SceneObject* player = host.FindWithTag(config.PlayerTag);
    if (!player) return std::nullopt;
    std::vector<Placed> cubes;
    if (auto placed = Read(*player, BoardCellKind::Player)) cubes.push_back(*placed);
    else return std::nullopt;
    for (const host::SceneObject* wall : host.FindAllWithTag(config.WallTag))
        if (auto placed = Read(*wall, BoardCellKind::Wall)) cubes.push_back(*placed);
    for (const host::SceneObject* cube : host.FindAllWithTag(config.NumberOperatorTag))
        if (auto placed = Read(*cube, BoardCellKind::Adder)) cubes.push_back(*placed);

    // The list holds at least the player's cube here, so the loop replaces all four starting
    // extremes.
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (const Placed& cube : cubes) {
        minX = std::min(minX, cube.x);
        minY = std::min(minY, cube.y);
        maxX = std::max(maxX, cube.x);
        maxY = std::max(maxY, cube.y);
    }
    BoardGrid grid;
    // Both ends count: x from -2 to 3 gives a width of 6.
    grid.width = maxX - minX + 1;
    grid.height = maxY - minY + 1;
    grid.cells.resize(static_cast<std::size_t>(grid.width) * static_cast<std::size_t>(grid.height));
    for (int row = 0; row < grid.height; ++row)
        for (int column = 0; column < grid.width; ++column) {
            BoardCell& cell = grid.cells[static_cast<std::size_t>(row * grid.width + column)];
            cell.row = row;
            cell.column = column;
            cell.x = column;
            // With a height of 5, row 0 has y 4 and row 4 has y 0.
            cell.y = grid.height - 1 - row;
        }
    // Later cubes on a taken cell are left out: the first one found keeps it
    // (the player's cube comes first).
    for (const Placed& cube : cubes) {
        const int x = cube.x - minX, y = cube.y - minY;
        // The same flip for a cube: with minY -1 and height 4, a cube at world y 2 has y 3 and
        // lands in row 0.
        BoardCell& cell = grid.cells[static_cast<std::size_t>((grid.height - 1 - y) * grid.width + x)];
        if (cell.kind != BoardCellKind::Empty) continue;
        cell.kind = cube.kind;
        cell.number = cube.number;
    }
    return grid;
}

}  // namespace NumberCubes
