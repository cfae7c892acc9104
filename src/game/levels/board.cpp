/*
 * Turns the text of a level board into a BoardGrid and answers lookups on it. ParseBoardText cuts
 * text into lines and hands them to ParseBoardRows, which splits each row into cells, parses each
 * cell by its first symbol from kCubeKinds, and then checks the board as a whole for exactly one
 * player. Faults in the text are thrown as BoardSyntaxError with their place, so a grid that is
 * returned is rectangular and has one player cube.
 */
#include "game/levels/board.h"

#include <charconv>

#include <fmt/format.h>

namespace NumberCubes {

const BoardCell& BoardGrid::At(int x, int y) const {
    if (x < 0 || x >= width || y < 0 || y >= height)
        throw std::out_of_range(fmt::format("BoardGrid: ({}, {}) is outside the {}x{} board", x, y, width, height));
    // Cells are stored from the top row down while y counts from the bottom, so y is flipped: on a
    // board 4 wide and 3 high, (1, 0) is index (3 - 1 - 0) * 4 + 1 = 9, the second cell of the
    // bottom row.
    return cells.at(static_cast<std::size_t>((height - 1 - y) * width + x));
}

const BoardCell& BoardGrid::Player() const {
    for (const BoardCell& cell : cells)
        if (cell.kind == BoardCellKind::Player) return cell;
    // Not reachable for a grid from ParseBoardRows; it concerns grids put together in some other
    // way.
    throw std::logic_error("BoardGrid: the board has no player cube");
}

// The pointers lead into this grid's own cells, in row order from the top, and are valid while the
// grid lives and its cells are not changed.
std::vector<const BoardCell*> BoardGrid::CellsOfKind(BoardCellKind kind) const {
    std::vector<const BoardCell*> out;
    for (const BoardCell& cell : cells)
        if (cell.kind == kind) out.push_back(&cell);
    return out;
}

namespace {
std::string WithArticle(BoardCellKind kind) {
    const std::string_view name = BoardCellKindName(kind);
    const bool vowel = std::string_view("aeiou").find(name.front()) != std::string_view::npos;
    return fmt::format("{} {}", vowel ? "an" : "a", name);
}

std::string SymbolText(const CubeKindRow& row) {
    return row.alias == '\0' ? std::string(1, row.symbol) : fmt::format("{} (or {})", row.symbol, row.alias);
}

// "a cell is '.' (empty), '#' (wall), or P, +, x (or *), / followed by a number"
std::string CellHelp() {
    std::string plain;
    std::string numbered;
    for (const CubeKindRow& row : kCubeKinds) {
        if (row.hasNumber) {
            numbered += (numbered.empty() ? "" : ", ") + SymbolText(row);
        } else {
            plain += fmt::format("{}'{}' ({})", plain.empty() ? "" : ", ", SymbolText(row), row.name);
        }
    }
    return fmt::format("a cell is {}, or {} followed by a number", plain, numbered);
}

const CubeKindRow* KindOfSymbol(char symbol) {
    // A kind without an alias holds '\0' there, so the alias is tested first; otherwise a zero
    // character in the text would match such a kind.
    for (const CubeKindRow& row : kCubeKinds)
        if (row.symbol == symbol || (row.alias != '\0' && row.alias == symbol)) return &row;
    return nullptr;
}

// Returns views into `row`, which must outlive them. Runs of spaces and tabs count as one
// separator, and no returned cell is empty, which ParseCell needs to read its first character.
std::vector<std::string_view> SplitCells(std::string_view row) {
    std::vector<std::string_view> cells;
    std::size_t i = 0;
    while (i < row.size()) {
        while (i < row.size() && (row[i] == ' ' || row[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < row.size() && row[i] != ' ' && row[i] != '\t') ++i;
        if (i > start) cells.push_back(row.substr(start, i - start));
    }
    return cells;
}

BoardCell ParseCell(std::string_view text, int row, int column) {
    BoardCell cell;
    cell.row = row;
    cell.column = column;
    // Builds the error and leaves the throw to the caller, so that the compiler sees each failing
    // branch end there.
    const auto fail = [&](std::string problem) -> BoardSyntaxError {
        return BoardSyntaxError(row, column, fmt::format("column {} ('{}'): {}", column, text, problem));
    };
    const CubeKindRow* kind = KindOfSymbol(text.front());
    if (!kind) throw fail(fmt::format("unknown symbol '{}'; {}", text.front(), CellHelp()));
    cell.kind = kind->kind;
    const std::string_view digits = text.substr(1);
    if (!BoardCellHasNumber(cell.kind)) {
        if (!digits.empty()) throw fail(fmt::format("{} cell takes no number", WithArticle(cell.kind)));
        return cell;
    }
    if (digits.empty())
        throw fail(fmt::format("{} cell needs its number, e.g. {}3", WithArticle(cell.kind), text.front()));
    // Read into 64 bits so that 4294967296 arrives whole and is refused by the range check below.
    // A number too long even for 64 bits still has all its digits consumed, so it passes the next
    // test and is reported as too large, while "3a" stops early and is reported as not whole.
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.front() < '0' || digits.front() > '9' || end != digits.data() + digits.size())
        throw fail(fmt::format("'{}' is not a whole number", digits));
    if (error == std::errc::result_out_of_range || number > UINT32_MAX)
        throw fail(fmt::format("{} is larger than 4294967295", digits));
    cell.number = static_cast<std::uint32_t>(number);
    return cell;
}
}  // namespace

BoardGrid ParseBoardRows(const std::vector<std::string>& rows) {
    if (rows.empty()) throw BoardSyntaxError(-1, -1, "the board has no rows");
    BoardGrid grid;
    grid.height = static_cast<int>(rows.size());
    for (int r = 0; r < grid.height; ++r) {
        const auto texts = SplitCells(rows[static_cast<std::size_t>(r)]);
        if (texts.empty()) throw BoardSyntaxError(r, -1, "the row is empty; write '.' for an empty cell");
        // The first row sets the width that the others are held to.
        if (r == 0) grid.width = static_cast<int>(texts.size());
        if (static_cast<int>(texts.size()) != grid.width)
            throw BoardSyntaxError(r, -1, fmt::format("the row has {} cells, the first row {}; every row needs the same "
                                                  "number of cells",
                                                  texts.size(), grid.width));
        for (int c = 0; c < grid.width; ++c) {
            BoardCell cell = ParseCell(texts[static_cast<std::size_t>(c)], r, c);
            cell.x = c;
            cell.y = grid.height - 1 - r;
            grid.cells.push_back(cell);
        }
    }
    // Taken after the last push_back, since a growing vector would leave these pointers dangling.
    const auto players = grid.CellsOfKind(BoardCellKind::Player);
    if (players.empty())
        throw BoardSyntaxError(-1, -1, "the board has no player cube; put one 'P' cell with its starting number, e.g. P3");
    if (players.size() > 1) {
        std::string where;
        for (const BoardCell* p : players) where += fmt::format("{}row {} column {}", where.empty() ? "" : ", ", p->row, p->column);
        throw BoardSyntaxError(-1, -1, fmt::format("the board has {} player cubes ({}); it needs exactly one",
                                               players.size(), where));
    }
    return grid;
}

BoardGrid ParseBoardText(std::string_view text) {
    std::vector<std::string> rows;
    std::size_t start = 0;
    // A final line break leaves start at the end of the text and adds no row: "P3 .\n# .\n" gives
    // two. A blank line in between does become an empty row, which ParseBoardRows refuses, and
    // empty text gives no rows, refused as well.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view row = text.substr(start, end - start);
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        rows.emplace_back(row);
        start = end + 1;
    }
    return ParseBoardRows(rows);
}

}  // namespace NumberCubes
