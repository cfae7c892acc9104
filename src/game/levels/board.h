#pragma once

// Level boards written as text grids: the grammar and its parser, shared by
// the board importer (board_source.h) and the level checker. The grammar
// (also in docs/assets.md):
//
//   rows    one string per row, top row first; every row has the same number
//           of cells, separated by spaces
//   cell    "."       empty
//           "#"       wall
//           "P<n>"    the player's cube, starting with number n
//           "+<n>"    adder of n
//           "x<n>"    multiplier by n ("*<n>" too)
//           "/<n>"    divider by n
//   n       a whole number from 0 to 4294967295
//
// Exactly one player cube. The cell in column c of row r (both from 0)
// stands at x = c, y = rows - 1 - r: the text reads as the board is seen,
// with the bottom-left cell at (0, 0).

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/gameplay/cube_kinds.h"

namespace NumberCubes {

// The legend's key of a kind ("empty", "wall", "player", "adder", ...).
constexpr std::string_view BoardCellKindName(BoardCellKind kind) { return CubeKind(kind).name; }
// Player and operator cubes carry a number.
constexpr bool BoardCellHasNumber(BoardCellKind kind) { return CubeKind(kind).hasNumber; }

struct BoardCell {
    BoardCellKind kind = BoardCellKind::Empty;
    std::uint32_t number = 0;
    int row = 0;     // from the top, from 0
    int column = 0;  // from the left, from 0
    int x = 0;       // cell coordinates: x = column, y = rows - 1 - row
    int y = 0;
};

struct BoardGrid {
    int width = 0;
    int height = 0;
    std::vector<BoardCell> cells;  // every cell, row by row from the top

    const BoardCell& At(int x, int y) const;
    const BoardCell& Player() const;
    std::vector<const BoardCell*> CellsOfKind(BoardCellKind kind) const;
};

// A fault in a board's text, with where it is (both from 0): `row` is -1 when
// it concerns the whole board, `column` -1 when it concerns a whole row.
class BoardSyntaxError : public std::runtime_error {
public:
    BoardSyntaxError(int row, int column, std::string message)
        : std::runtime_error(std::move(message)), row_(row), column_(column) {}
    int Row() const { return row_; }
    int Column() const { return column_; }

private:
    int row_;
    int column_;
};

// Reads a board, one string per row, top row first; throws BoardSyntaxError.
BoardGrid ParseBoardRows(const std::vector<std::string>& rows);
// The same from one text with a row per line ("\n" or "\r\n"; a final line
// break ends the last row).
BoardGrid ParseBoardText(std::string_view text);

}  // namespace NumberCubes
