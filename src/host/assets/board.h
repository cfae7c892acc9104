#pragma once

// Level boards written as text grids, and the legend that turns each kind of
// cell into an object template. The grammar (also in the README):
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

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/assets/asset.h"
#include "host/core/ref.h"
#include "host/math.h"

namespace host {

class Template;

enum class BoardCellKind { Empty, Wall, Player, Adder, Multiplier, Divider };
inline constexpr std::size_t kBoardCellKindCount = 6;

// "empty", "wall", "player", "adder", "multiplier", "divider": the legend's keys.
std::string_view BoardCellKindName(BoardCellKind kind);
// Player and operator cubes carry a number.
bool BoardCellHasNumber(BoardCellKind kind);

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

// A fault in a board's text. `row` is -1 when it concerns the whole board.
class BoardSyntaxError : public std::runtime_error {
public:
    BoardSyntaxError(int row, std::string message) : std::runtime_error(std::move(message)), row_(row) {}
    int Row() const { return row_; }

private:
    int row_;
};

// Reads a board; throws BoardSyntaxError. The level checker shares it.
BoardGrid ParseBoardRows(const std::vector<std::string>& rows);

// A board as a template placed it.
struct PlacedBoard {
    std::string objectPath;  // the object the board's cubes were put under
    Vec2 origin{0.0f};       // where cell (0, 0) stands in that object
    BoardGrid grid;
};

// What each kind of cell becomes: an object template, and the field
// ("Kind.field" of a component on the template's root) that receives the
// cell's number. An asset of kind "BoardLegend":
//
//   {"kind": "BoardLegend",
//    "wall":   {"template": "Board/Wall"},
//    "player": {"template": "Board/Player", "number": "NumberHolder.number"},
//    "adder":  {"template": "Board/Adder", "number": "NumberHolder.number", "tag": "Adder"}, ...}
//
// An entry may also give "tag" (replacing the template root's tag) and
// "name" (the cube's name before its " (x,y)").
class BoardLegend final : public Asset {
public:
    struct Entry {
        Ref<Template> cellTemplate;
        std::string numberKind;   // "NumberHolder"
        std::string numberField;  // "number"
        std::optional<std::string> tag;
        std::optional<std::string> name;
    };

    // The entry for a kind, or nullptr when the legend has none.
    const Entry* For(BoardCellKind kind) const;
    void Set(BoardCellKind kind, Entry entry);

private:
    std::array<std::optional<Entry>, kBoardCellKindCount> entries_;
};

}  // namespace host
