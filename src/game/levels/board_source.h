#pragma once

// The board importer: a template or scene object may carry its board as a
// text grid under "board"; reading the asset expands it into children of
// that object, one copy of the legend's template per cube, exactly the
// objects a hand-written template would hold.
//
//   {"name": "Board", "id": "board",
//    "board": {"legend": "Board/Legend", "origin": [0, 0], "rows": ["#  P3 +2 #"]}}
//
// Each cube is named "<name> (x,y)" and stands at origin + (x, y). The file's
// references reach each cube as "#<object id>/x,y" (cell coordinates, as in
// the name) and the player's cube also as "#<object id>/player".

#include <string>
#include <string_view>
#include <vector>

#include "game/levels/board.h"
#include "host/math.h"

namespace host {
class JsonValue;
class ObjectAsset;
class ObjectSourceNode;
}  // namespace host

namespace NumberCubes {

// The key of a board block, under which RegisterGameTypes registers the importer.
inline constexpr std::string_view kBoardBlockKey = "board";

// Expands one board block (the object source of kBoardBlockKey).
void ReadBoardBlock(const host::JsonValue& block, host::ObjectSourceNode& node);

// A board as a template placed it.
struct PlacedBoard {
    std::string objectPath;  // the object the board's cubes were put under
    host::Vec2 origin{0.0f};  // where cell (0, 0) stands in that object
    BoardGrid grid;
};

// The boards an asset's objects carried, in reading order.
std::vector<PlacedBoard> PlacedBoards(const host::ObjectAsset& asset);

}  // namespace NumberCubes
