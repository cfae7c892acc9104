/*
 * Turns a text board into child objects while an asset is read, and later hands the parsed boards
 * back. ReadBoardBlock checks the keys, decodes legend, rows and origin, then gives AddCube each
 * cell that is not empty, along with the player's number. Last, it keeps a PlacedBoard on the
 * node, and PlacedBoards picks such records out again by kBoardBlockKey. Bad input is reported
 * through the DecodeContext, and the code after a Fail or WrongType counts on that call not
 * returning.
 */
#include "game/levels/board_source.h"

#include <algorithm>
#include <any>
#include <array>
#include <cmath>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "game/levels/board_legend.h"
#include "host/assets/codecs.h"
#include "host/assets/object_source.h"
#include "host/assets/template.h"

namespace NumberCubes {

namespace {

using host::DecodeContext;

// Both the key check and its error text read this list, so a property missing here is refused even
// if code below decodes it.
constexpr std::array<std::string_view, 3> kBoardKeys{"legend", "rows", "origin"};

// Positions are floats: at 1e5 they step by 1/128 of a cell, ample for the
// half-cell faces and the tweens between cells; at 1e7 by a whole cell.
constexpr float kLargestBoardOrigin = 100000.0f;

// The legend: a BoardLegend asset's path, or the legend itself.
const BoardLegend& ReadLegend(const host::JsonValue& block, BoardLegend& inlineLegend, DecodeContext& context) {
    DecodeContext::Segment segment(context, "legend");
    const auto value = block.Find("legend");
    if (!value) context.Fail("a board needs a legend: the path of a BoardLegend asset, or the legend itself");
    if (value->IsString()) {
        host::Asset& asset = context.LoadAsset(value->GetString());
        // The pointer form of the cast yields null for another asset kind instead of throwing, so
        // the message can name both the path and the kind found.
        const auto* legend = dynamic_cast<const BoardLegend*>(&asset);
        if (!legend)
            context.Fail(fmt::format("'{}' is a {} asset, not a BoardLegend", value->GetString(), context.Types().KindOf(asset)));
        return *legend;
    }
    if (!value->IsObject()) context.WrongType(*value, "the path of a BoardLegend or a legend");
    // The result refers to the caller's inlineLegend, which must therefore outlive every use of
    // the returned reference.
    BoardLegend::Read(inlineLegend, *value, context, false);
    return inlineLegend;
}

std::vector<std::string> ReadRows(const host::JsonValue& block, DecodeContext& context) {
    DecodeContext::Segment segment(context, "rows");
    const auto value = block.Find("rows");
    if (!value || !value->IsArray()) context.Fail("a board needs its rows: a list of strings, top row first");
    std::vector<std::string> rows;
    for (std::size_t r = 0; r < value->Size(); ++r) {
        const host::JsonValue row = (*value)[r];
        DecodeContext::Index index(context, r);
        if (!row.IsString()) context.WrongType(row, "a string of cells");
        rows.push_back(row.GetString());
    }
    return rows;
}

BoardGrid Parse(const std::vector<std::string>& rows, DecodeContext& context) {
    try {
        return ParseBoardRows(rows);
    } catch (const BoardSyntaxError& e) {
        DecodeContext::Segment segment(context, "rows");
        // A negative row marks an error that belongs to no single row, so it is reported against
        // the rows as a whole, without an index.
        if (e.Row() < 0) context.Fail(e.what());
        DecodeContext::Index index(context, static_cast<std::size_t>(e.Row()));
        context.Fail(e.what());
    }
}

// The cube of one cell: a copy of the legend's template, named, placed,
// tagged and given the cell's number.
void AddCube(const BoardCell& cell, const BoardLegend& legend, host::Vec2 origin, std::uint32_t playerNumber,
             host::ObjectSourceNode& node) {
    DecodeContext& context = node.Context();
    const std::string_view kindName = BoardCellKindName(cell.kind);
    const BoardLegend::Entry* entry = legend.For(cell.kind);
    {
        DecodeContext::Segment segment(context, "legend");
        if (!entry) context.Fail(fmt::format("the board has {} cells, but the legend has no '{}' entry", kindName, kindName));
        if (!entry->cellTemplate) context.Fail(fmt::format("the legend's '{}' template is gone", kindName));
    }
    // The lambda limits the three segments to AddTemplate; failures in the naming and field steps
    // below are not reported under the legend's template.
    host::SourcedObject cube = [&] {
        DecodeContext::Segment legendSegment(context, "legend");
        DecodeContext::Segment kindSegment(context, std::string(kindName));
        DecodeContext::Segment templateSegment(context, "template");
        return node.AddTemplate(entry->cellTemplate->AssetPath());
    }();
    // Without a "name" in the entry, the copy's own name is read before it is replaced: "Adder" at
    // cell (2,1) becomes "Adder (2,1)".
    cube.SetName(fmt::format("{} ({},{})", entry->name.value_or(cube.Name()), cell.x, cell.y));
    // Only z survives from the template. With origin (-2, 0.5), cell (3,1) lands at x = 1, y =
    // 1.5.
    const host::Vec3 position = cube.LocalPosition();
    cube.SetLocalPosition(
        host::Vec3(origin.x + static_cast<float>(cell.x), origin.y + static_cast<float>(cell.y), position.z));
    if (entry->tag) cube.SetTag(*entry->tag);
    // The level's other objects reach each cube by its cell, "#<board id>/x,y"
    // (the tutorial's cubes), and the player's cube also as "#<board id>/player"
    // (the presenter's).
    node.NameForReferences(cube, fmt::format("{},{}", cell.x, cell.y));
    if (cell.kind == BoardCellKind::Player) node.NameForReferences(cube, "player");
    if (BoardCellHasNumber(cell.kind)) cube.SetField(entry->numberKind + "." + entry->numberField, cell.number);
    // The same comparison the cube's number observer makes once the player's
    // number changes, made here so the board shows it from the start.
    if (entry->looks)
        cube.SetFieldJson(entry->looks->field, cell.number > playerNumber ? entry->looks->above : entry->looks->notAbove);
}

}  // namespace

void ReadBoardBlock(const host::JsonValue& block, host::ObjectSourceNode& node) {
    DecodeContext& context = node.Context();
    if (!block.IsObject()) context.WrongType(block, "{\"legend\": ..., \"rows\": [...]}");
    // Unknown keys are refused first; otherwise a misspelt "origin" would go unnoticed and leave
    // the board at (0, 0).
    block.ForEachMember([&](const std::string& key, host::JsonValue) {
        if (std::find(kBoardKeys.begin(), kBoardKeys.end(), key) != kBoardKeys.end()) return;
        DecodeContext::Segment segment(context, key);
        context.Fail(fmt::format("unknown board property; a board has {}", fmt::join(kBoardKeys, ", ")));
    });
    // Declared here because `legend` may refer to it until the last cube is added.
    BoardLegend inlineLegend;
    const BoardLegend& legend = ReadLegend(block, inlineLegend, context);
    const std::vector<std::string> rows = ReadRows(block, context);
    host::Vec2 origin(0.0f);
    if (const auto value = block.Find("origin")) {
        DecodeContext::Segment segment(context, "origin");
        host::Codec<host::Vec2>::Decode(*value, origin, context);
        // Written as a negated "within" test so that NaN, for which both comparisons are false,
        // fails too. Exactly 100000 still passes.
        if (!(std::abs(origin.x) <= kLargestBoardOrigin && std::abs(origin.y) <= kLargestBoardOrigin))
            context.Fail(fmt::format("got {}; a board's origin stands within {} of (0, 0) on each axis: farther out, "
                                     "world positions are too coarse for a slide to play as the board says",
                                     value->Excerpt(), kLargestBoardOrigin));
    }
    BoardGrid grid = Parse(rows, context);
    // Needed before the first cube, since the player may come later in the cells than a cube whose
    // look depends on it. Against a player of 4, a 5 starts with "above" and a 4 with "notAbove".
    const std::uint32_t playerNumber = grid.Player().number;
    for (const BoardCell& cell : grid.cells)
        if (cell.kind != BoardCellKind::Empty) AddCube(cell, legend, origin, playerNumber, node);
    // Must follow the loop, because the grid is moved away. The object path stays empty here and
    // is filled in by PlacedBoards.
    node.Keep(PlacedBoard{{}, origin, std::move(grid)});
}

std::vector<PlacedBoard> PlacedBoards(const host::ObjectAsset& asset) {
    std::vector<PlacedBoard> boards;
    for (const host::SourceRecord& record : asset.SourceRecords()) {
        // Filter before the cast: any_cast to a reference throws if a record holds another type.
        if (record.source != kBoardBlockKey) continue;
        // A copy, so that setting the path leaves the asset's record as it was.
        PlacedBoard board = std::any_cast<const PlacedBoard&>(record.data);
        board.objectPath = record.objectPath;
        boards.push_back(std::move(board));
    }
    return boards;
}

}  // namespace NumberCubes
