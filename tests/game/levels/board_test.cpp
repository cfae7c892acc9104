// Level boards written as text grids: the grammar on its own, and the
// importer, which turns a board block into the cubes a hand-written template
// would hold (with the asset tests' fixture kinds, so the legend alone decides
// what each cell becomes).
#include <gtest/gtest.h>

#include <functional>

#include "game/levels/board.h"
#include "game/levels/board_source.h"
#include "host/assets/asset_error.h"
#include "host/core/message_text.h"
#include "support/asset_fixtures.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using fixtures::FindByName;
using fixtures::NumberCube;
using host::SceneObject;
using NumberCubes::BoardCellKind;
using testing_support::TempDir;

// Cells are separated by runs of blanks, so columns need not line up in the text. Rows are listed
// from the top while y grows upwards: with two rows, the P7 in row 0 gets y = 1 and the second row
// gets y = 0. A change to that flip would turn every board upside down.
TEST(BoardGrammar, CellsStandAtWholeNumberCellsWithTheTopRowFirst) {
    const NumberCubes::BoardGrid grid = NumberCubes::ParseBoardRows({"#  P7   .", "+1  *2 /4294967295"});
    EXPECT_EQ(grid.width, 3);
    EXPECT_EQ(grid.height, 2);
    // The player's cell carries both coordinate pairs: x and y for placing it, row and column for
    // pointing back into the text. For P7 they are (1, 1) and (0, 1), so only the vertical part
    // differs.
    const NumberCubes::BoardCell& player = grid.Player();
    EXPECT_EQ(player.number, 7u);
    EXPECT_EQ(std::pair(player.x, player.y), std::pair(1, 1));
    EXPECT_EQ(std::pair(player.row, player.column), std::pair(0, 1));
    EXPECT_EQ(grid.At(0, 0).kind, BoardCellKind::Adder);
    EXPECT_EQ(grid.At(1, 0).kind, BoardCellKind::Multiplier) << "'*' is the multiplier too";
    // 4294967295 is the largest 32-bit unsigned value and must still be read exactly; the fault
    // table below holds the next number up, which is refused.
    EXPECT_EQ(grid.At(2, 0).number, 4294967295u);
    EXPECT_EQ(grid.At(2, 1).kind, BoardCellKind::Empty);
    EXPECT_EQ(grid.At(0, 1).kind, BoardCellKind::Wall);
}

// Rows and columns in faults count from 0, starting at the top left of the text as written, not at
// the board's y = 0. That lets an author find the cell without turning the grid over.
TEST(BoardGrammar, FaultsNameTheRowAndColumn) {
    struct Case {
        std::vector<std::string> rows;
        int row;
        std::string message;
        // Stays -1 when the fault belongs to a whole row or a whole board, as with uneven rows or
        // a missing player. A fault of the whole board has row -1 as well.
        int column = -1;
    };
    const Case cases[] = {
        {{"P1 Q3"}, 0, "column 1 ('Q3'): unknown symbol 'Q'", 1},
        {{"P1 +"}, 0, "column 1 ('+'): an adder cell needs its number, e.g. +3", 1},
        {{"P1 #2"}, 0, "column 1 ('#2'): a wall cell takes no number", 1},
        {{"P1 x-2"}, 0, "column 1 ('x-2'): '-2' is not a whole number", 1},
        {{"P4294967296"}, 0, "column 0 ('P4294967296'): 4294967296 is larger than 4294967295", 0},
        {{"P1 . .", ". ."}, 1, "the row has 2 cells, the first row 3"},
        {{"P1 .", "  "}, 1, "the row is empty; write '.' for an empty cell"},
        {{"# .", "# ."}, -1, "the board has no player cube"},
        {{"P1 .", ". P2"}, -1, "the board has 2 player cubes (row 0 column 0, row 1 column 1); it needs exactly one"},
        {{}, -1, "the board has no rows"},
    };
    for (const Case& c : cases) {
        try {
            NumberCubes::ParseBoardRows(c.rows);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const NumberCubes::BoardSyntaxError& e) {
            EXPECT_EQ(e.Row(), c.row) << c.message;
            EXPECT_EQ(e.Column(), c.column) << c.message;
            // Only a part of the message is compared, so the parser may put more text around it;
            // row and column are compared exactly.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// The level checker reads boards from plain text, a row per line.
TEST(BoardGrammar, TextWithARowPerLineReadsAsTheRows) {
    // Both line endings appear here on purpose: the first row ends in CR LF, the second in LF
    // alone. If the carriage return stayed in the text, it could end up as part of the cell before
    // it or as a cell of its own.
    const NumberCubes::BoardGrid grid = NumberCubes::ParseBoardText("#  P7   .\r\n+1  *2 /4\n");
    EXPECT_EQ(grid.width, 3);
    EXPECT_EQ(grid.height, 2) << "the final line break ends the last row";
    EXPECT_EQ(grid.Player().number, 7u);
    EXPECT_EQ(grid.At(2, 0).kind, BoardCellKind::Divider);
    EXPECT_EQ(grid.At(2, 0).number, 4u) << "a carriage return is no part of a cell";
    try {
        // The blank line counts as row 1 and is faulted there. Only the break at the very end of
        // the text is forgiven; skipping blank lines elsewhere would shift the row numbers of
        // later faults.
        NumberCubes::ParseBoardText("P1 .\n\n. .");
        ADD_FAILURE() << "a blank line in the middle was accepted";
    } catch (const NumberCubes::BoardSyntaxError& e) {
        EXPECT_EQ(e.Row(), 1);
    }
    // Empty text is a fault too, not a board of size zero, so callers never get a grid without a
    // player.
    EXPECT_THROW(NumberCubes::ParseBoardText(""), NumberCubes::BoardSyntaxError);
}

// GoogleTest builds this fixture anew for each test, so every test has its own host and objects
// instantiated in one are not there in the next.
class LevelBoards : public ::testing::Test {
protected:
    void SetUp() override { h.Assets().Mount(fixtures::FixtureFolder()); }
    host::Host h{fixtures::HostOptions()};
};

TEST_F(LevelBoards, TheImporterPlacesEachSymbolAtItsCellWithItsComponents) {
    const host::Template& level = h.Assets().LoadAsset<host::Template>("Levels/Level01");
    SceneObject& root = level.Instantiate();
    EXPECT_EQ(root.Name(), "Level01");
    EXPECT_NE(root.GetComponent<fixtures::Button>(), nullptr) << "the shell it includes";
    SceneObject* board = FindByName(root, "Board");
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->ChildCount(), 18u) << "14 walls, the player and three operators; no object for empty cells";

    struct Expected {
        const char* name;
        // Cells in object names are x,y from the bottom left, and the position adds the board's
        // origin: Player (1,2) stands at (-2 + 1, -1 + 2) = (-1, 1).
        host::Vec3 position;  // origin (-2, -1) + cell
        const char* tag;
        std::uint32_t number;
    };
    const Expected numbered[] = {
        {"Player (1,2)", {-1, 1, 0}, "Player", 3},
        {"Adder (3,2)", {1, 1, 0}, "Adder", 2},
        {"Multiplier (1,1)", {-1, 0, 0}, "Multiplier", 2},
        {"Divider (3,1)", {1, 0, 0}, "Divider", 4},
    };
    for (const Expected& e : numbered) {
        SceneObject* cube = FindByName(*board, e.name);
        ASSERT_NE(cube, nullptr) << e.name;
        EXPECT_EQ(cube->GetTransform().LocalPosition(), e.position) << e.name;
        EXPECT_EQ(cube->Tag(), e.tag);
        auto* numbers = cube->GetComponent<NumberCube>();
        ASSERT_NE(numbers, nullptr) << e.name;
        EXPECT_EQ(numbers->number, e.number) << e.name;
        ASSERT_TRUE(numbers->label) << e.name;
        // The label reference has to be resolved inside the copy. If it still pointed at another
        // cube's label, all the number checks above could pass while the wrong text object was
        // wired up.
        EXPECT_EQ(numbers->label->GetSceneObject().Parent(), cube) << e.name << ": its own label";
    }
    int walls = 0;
    for (std::size_t i = 0; i < board->ChildCount(); ++i) {
        SceneObject& cell = board->ChildAt(i);
        // The four numbered cubes are skipped here; with the 14 walls counted below they account
        // for all 18 children.
        if (cell.Tag() != "Wall") continue;
        ++walls;
        ASSERT_NE(cell.GetComponent<fixtures::Cube>(), nullptr);
        EXPECT_TRUE(cell.GetComponent<fixtures::Cube>()->solid);
        const host::Vec3 p = cell.GetTransform().LocalPosition();
        // The comparison is exact, without a tolerance: a whole-number origin plus a whole-number
        // cell has to give a whole number with no rounding left over.
        EXPECT_EQ(p, glm::round(p)) << cell.Name() << " stands on a whole-number cell";
    }
    EXPECT_EQ(walls, 14);
    EXPECT_NE(FindByName(*board, "Wall (0,0)"), nullptr);
    EXPECT_EQ(FindByName(*board, "Wall (4,3)")->GetTransform().LocalPosition(), host::Vec3(2, 2, 0));

    // The grid is read from the loaded template, not from the instance made above, so a caller
    // needs no scene objects to examine a level's board.
    const std::vector<NumberCubes::PlacedBoard> boards = NumberCubes::PlacedBoards(level);
    ASSERT_EQ(boards.size(), 1u) << "the level checker reads the grid back";
    EXPECT_EQ(boards[0].objectPath, "Level01/Board");
    EXPECT_EQ(boards[0].grid.Player().number, 3u);
    EXPECT_EQ(boards[0].origin, host::Vec2(-2, -1));
}

// The level's other objects (the presenter) name the player's cube through
// the board object's id; each copy of the level points at its own cube.
TEST_F(LevelBoards, TheBoardsPlayerCubeIsReachedThroughTheBoardsId) {
    const host::Template& level = h.Assets().LoadAsset<host::Template>("Levels/Wired");
    // The first copy is still in the scene when the second is made. A reference resolved once and
    // shared by all copies would pass the first round and fail the second, because the player is
    // searched for under each copy's own root.
    for (int copy = 0; copy < 2; ++copy) {
        SceneObject& root = level.Instantiate();
        SceneObject* player = FindByName(root, "Player (1,0)");
        ASSERT_NE(player, nullptr);
        // The same cube is reached in two forms, as a scene object through buddy and as its
        // transform through anchor, so the board's id must resolve for both kinds of reference
        // field.
        EXPECT_EQ(root.GetComponent<NumberCube>()->buddy.Get(), player);
        EXPECT_EQ(root.GetComponent<NumberCube>()->anchor.Get(), &player->GetTransform());
    }
}

// Every cube is also reached by its cell, "#<board id>/x,y" (the tutorial
// names the cubes its hint follows this way).
TEST_F(LevelBoards, EachCubeIsReachedByItsCell) {
    SceneObject& root = h.Assets().LoadAsset<host::Template>("Levels/WiredByCell").Instantiate();
    // An adder is used as the target because the player has a route of its own; this shows that
    // the cell path also reaches cubes other than the player.
    EXPECT_EQ(root.GetComponent<NumberCube>()->buddy.Get(), FindByName(root, "Adder (2,0)"));
    EXPECT_EQ(root.GetComponent<NumberCube>()->anchor.Get(), &FindByName(root, "Player (1,0)")->GetTransform());
}

// A faulty board fails its level's load with one error naming the file, the
// board's object and the field; nothing half-loads.
std::string Template(const std::string& root) { return R"({"kind": "Template", "root": )" + root + "}"; }
// The legend goes in as raw JSON: the default keeps its own quotes and names an asset, while a
// case may pass a whole object to get an inline legend. Rows are not escaped, so a quote or
// backslash in one would break the JSON.
std::string Board(const std::vector<std::string>& rows, const std::string& legend = R"("Board/Legend")") {
    std::string list;
    // The first row gets just an opening quote and later rows a comma before theirs, so P1 and #
    // become "P1", "#". No rows at all give an empty list.
    for (const auto& row : rows) list += (list.empty() ? "\"" : ", \"") + row + "\"";
    return Template(R"({"name": "Level", "children": [{"name": "Board", "board": {"legend": )" + legend +
                    R"(, "rows": [)" + list + "]}}]}");
}

// Files every case can use.
const std::vector<std::pair<std::string, std::string>> kBoardFiles = {
    {"Board/Wall.json", Template(R"({"name": "Wall", "tag": "Wall", "components": [{"kind": "Cube"}]})")},
    {"Board/Player.json", Template(R"({"name": "Player", "components": [{"kind": "NumberCube"}]})")},
    {"Board/Legend.json", R"({"kind": "BoardLegend", "wall": {"template": "Board/Wall"},
        "player": {"template": "Board/Player", "number": "NumberCube.number"},
        "adder": {"template": "Board/Player", "number": "NumberCube.number"}})"},
};

// One faulty asset set: its files are written next to the shared ones, then the asset called load,
// named without its extension, is loaded and must fail.
struct BadBoard {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    const char* load;
    // Each part must occur somewhere in the message; their order is not checked.
    std::vector<std::string> expected;  // parts of the message
};

// The shared legend has entries for wall, player and adder only, which is why a divider cell alone
// is enough for the missing-entry case. Boards use correct symbols everywhere except at the fault
// being tested, since a second mistake could be reported in its place.
const BadBoard kBadBoards[] = {
    {"BoardWithAnUnknownSymbol",
     {{"Bad.json", Board({"# # #", "# P3 Q3", "# # #"})}},
     "Bad",
     {"Bad.json: object 'Level/Board', field 'board.rows[1]': column 2 ('Q3'): unknown symbol 'Q'"}},
    {"BoardWithoutPlayer",
     {{"Bad.json", Board({"# # #", "# +3 #"})}},
     "Bad",
     {"object 'Level/Board', field 'board.rows': the board has no player cube"}},
    {"BoardWithTwoPlayers",
     {{"Bad.json", Board({"P1 # P2"})}},
     "Bad",
     {"field 'board.rows': the board has 2 player cubes (row 0 column 0, row 0 column 2); it needs exactly one"}},
    {"BoardOriginTooFarForExactPlay",
     {{"Bad.json", Template(R"({"name": "Level", "children": [{"name": "Board", "board": {"legend": "Board/Legend",
         "origin": [0, -10000000], "rows": ["P1 +1"]}}]})")}},
     "Bad",
     {"object 'Level/Board', field 'board.origin': got [0,-10000000]; a board's origin stands within 100000 of (0, 0)"}},
    {"BoardCellMissingFromTheLegend",
     {{"Bad.json", Board({"P1 /2"})}},
     "Bad",
     {"field 'board.legend': the board has divider cells, but the legend has no 'divider' entry"}},
    {"InlineLegendWithAnUnknownKind",
     {{"Bad.json", Board({"P1"}, R"({"player": {"template": "Board/Player", "number": "NumberCube.number"}, "robot": {}})")}},
     "Bad",
     {"object 'Level/Board', field 'board.legend.robot': unknown board cell kind"}},
    {"LegendNamingAnUnknownField",
     {{"Legend2.json", R"({"kind": "BoardLegend", "player": {"template": "Board/Player", "number": "NumberCube.numbr"}})"}},
     "Legend2",
     {"Legend2.json: field 'player.number': NumberCube has no field 'numbr'"}},
    {"RowThatIsNotAString",
     {{"Bad.json", Template(R"({"name": "Level", "children": [{"name": "Board",
        "board": {"legend": "Board/Legend", "rows": ["P1 #", 7]}}]})")}},
     "Bad",
     {"Bad.json: object 'Level/Board', field 'board.rows[1]': expected a string of cells, got 7"}},
    // The symbol is the cell's first byte: shown as an escape, the message
    // stays valid UTF-8.
    {"CellWithALoneUtf8Byte",
     {{"Bad.json", Board({"# # #", "# P3 \u00e93", "# # #"})}},
     "Bad",
     {"column 2 ('\xc3\xa9" "3'): unknown symbol '\\xc3'"}},
    {"LegendOfAnotherKind",
     {{"Bad.json", Board({"P1"}, R"("Board/Wall")")}},
     "Bad",
     {"object 'Level/Board', field 'board.legend': 'Board/Wall' is a Template asset, not a BoardLegend"}},
};

// GoogleTest finds this overload by the argument's type and uses it to show a case by its name
// instead of by its contents.
void PrintTo(const BadBoard& c, std::ostream* out) { *out << c.name; }

class BadBoards : public ::testing::TestWithParam<BadBoard> {};

TEST_P(BadBoards, FailWithOneErrorNamingFileObjectAndField) {
    const BadBoard& c = GetParam();
    // Declared before the host, so it is destroyed after it: the folder object outlives the host
    // that has the folder mounted.
    TempDir dir;
    const fs::path folder = dir / "assets";
    for (const auto& [path, text] : kBoardFiles) TempDir::WriteFile(folder / path, text);
    // Written after the shared files, so a case could also replace one of them by using the same
    // path.
    for (const auto& [path, text] : c.files) TempDir::WriteFile(folder / path, text);
    host::Host h(fixtures::HostOptions());
    h.Assets().Mount(folder);
    try {
        h.Assets().LoadAsset(c.load);
        ADD_FAILURE() << "the asset loaded";
    } catch (const host::AssetError& e) {
        const std::string message = e.what();
        for (const auto& part : c.expected) EXPECT_NE(message.find(part), std::string::npos) << message;
        // Escaping must leave the message as it is, which means nothing in it still needs an
        // escape. This matters most for the case with the split UTF-8 character.
        EXPECT_EQ(host::EscapeForMessage(message), message) << "one line of valid UTF-8";
    }
    // Checked after the failed load, so a loader that built objects before finding the fault would
    // be caught here.
    EXPECT_EQ(h.Scenes().ActiveScene().RootCount(), 0u) << "no objects were made";
}

// The names become part of the test names, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, BadBoards, ::testing::ValuesIn(kBadBoards),
                         [](const ::testing::TestParamInfo<BadBoard>& info) { return std::string(info.param.name); });

}  // namespace
