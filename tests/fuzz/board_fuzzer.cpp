// The board format: the input as a board's text, parsed by the game's board
// reader (a grid that parses must be whole: every row as wide, one player,
// each cell where its coordinates say), and each input line as a row of a
// level's board read by the asset reader with the shipped legend (a board
// that loads must become exactly one object per cell that is not '.').
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/core/bootstrapper.h"
#include "fuzz_support.h"
#include "game/levels/board.h"
#include "host/assets/asset_error.h"
#include "host/assets/template.h"
#include "host/host.h"
#include "support/quiet_host.h"

namespace {
// Cells that are not '.', split as the board grammar splits them.
std::size_t CubeCount(const std::vector<std::string_view>& rows) {
    std::size_t count = 0;
    for (std::string_view row : rows) {
        std::size_t i = 0;
        while (i < row.size()) {
            while (i < row.size() && (row[i] == ' ' || row[i] == '\t')) ++i;
            const std::size_t start = i;
            while (i < row.size() && row[i] != ' ' && row[i] != '\t') ++i;
            if (i > start && row.substr(start, i - start) != ".") ++count;
        }
    }
    return count;
}
void CheckGrid(std::string_view text) {
    NumberCubes::BoardGrid grid;
    try {
        grid = NumberCubes::ParseBoardText(text);
    } catch (const NumberCubes::BoardSyntaxError&) {
        return;
    }
    if (grid.width <= 0 || grid.height <= 0 ||
        grid.cells.size() != static_cast<std::size_t>(grid.width) * static_cast<std::size_t>(grid.height))
        std::abort();
    if (grid.CellsOfKind(NumberCubes::BoardCellKind::Player).size() != 1) std::abort();
    for (const NumberCubes::BoardCell& cell : grid.cells)
        if (&grid.At(cell.x, cell.y) != &cell || cell.x != cell.column || cell.y != grid.height - 1 - cell.row)
            std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckGrid(input);
    const std::vector<std::string_view> rows = fuzz_support::Split(input, "\n", 1000);
    nlohmann::json rowTexts = nlohmann::json::array();
    for (std::string_view row : rows) rowTexts.push_back(std::string(row));
    const nlohmann::json level = {
        {"kind", "Template"},
        {"root", {{"name", "Level"},
                  {"children", {{{"name", "Board"}, {"board", {{"legend", "Board/Legend"}, {"rows", rowTexts}}}}}}}}};
    // Bytes that are not UTF-8 cannot reach the importer from a file: the
    // JSON reader refuses them. They are written as U+FFFD.
    const std::string text = level.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    fuzz_support::WriteInputs({"Level.json"}, {text});

    {
        host::Host h(testing_support::QuietOptions());
        h.Assets().Mount(fuzz_support::AssetFolder());
        const host::Template* loaded = nullptr;
        try {
            loaded = &h.Assets().LoadAsset<host::Template>("Fuzz/Level");
        } catch (const host::AssetError&) {
        }
        if (loaded) {
            Lumfield::Ostrel::Common::ModuleManagement::Bootstrapper::Bootstrap();
            host::SceneObject& root = loaded->Instantiate();
            host::Transform* board = root.GetTransform().Find("Board");
            if (!board || board->Owner().ChildCount() != CubeCount(rows)) std::abort();
            h.RunFrame(1.0f / 60.0f);
        }
    }
    return 0;
}
