// Level boards written as text grids become the cubes a hand-written
// template would hold.
#include <gtest/gtest.h>

#include "asset_test_support.h"
#include "host/assets/board.h"

namespace {

using fixtures::FindByName;
using fixtures::NumberCube;
using host::BoardCellKind;
using host::SceneObject;

// Rows are written from the top but y counts upwards, so y = height - 1 - row. "P7" in row 0,
// column 1 of two rows stands at (1, 1), and `At(0, 0)` is "+1", the first cell of the last row.
// The uneven runs of spaces show that cells are split at gaps of any width.
TEST(BoardGrammar, CellsStandAtWholeNumberCellsWithTheTopRowFirst) {
    const host::BoardGrid grid = host::ParseBoardRows({"#  P7   .", "+1  *2 /4294967295"});
    EXPECT_EQ(grid.width, 3);
    EXPECT_EQ(grid.height, 2);
    const host::BoardCell& player = grid.Player();
    EXPECT_EQ(player.number, 7u);
    EXPECT_EQ(std::pair(player.x, player.y), std::pair(1, 1));
    EXPECT_EQ(std::pair(player.row, player.column), std::pair(0, 1));
    EXPECT_EQ(grid.At(0, 0).kind, BoardCellKind::Adder);
    EXPECT_EQ(grid.At(1, 0).kind, BoardCellKind::Multiplier) << "'*' is the multiplier too";
    // The largest number a cell can hold, 2^32 - 1, must be read without overflow.
    EXPECT_EQ(grid.At(2, 0).number, 4294967295u);
    EXPECT_EQ(grid.At(2, 1).kind, BoardCellKind::Empty);
    EXPECT_EQ(grid.At(0, 1).kind, BoardCellKind::Wall);
}

// Columns count cells from zero, not characters: in "P1 Q3" the fault is at column 1. Faults of
// the board as a whole, such as a missing player or no rows, belong to no single row and report
// -1.
TEST(BoardGrammar, FaultsNameTheRowAndColumn) {
    struct Case {
        std::vector<std::string> rows;
        // The row the exception must carry, or -1 for a fault of the whole board.
        int row;
        std::string message;
    };
    const Case cases[] = {
        {{"P1 Q3"}, 0, "column 1 ('Q3'): unknown symbol 'Q'"},
        {{"P1 +"}, 0, "column 1 ('+'): an adder cell needs its number, e.g. +3"},
        {{"P1 #2"}, 0, "column 1 ('#2'): a wall cell takes no number"},
        {{"P1 x-2"}, 0, "column 1 ('x-2'): '-2' is not a whole number"},
        {{"P4294967296"}, 0, "column 0 ('P4294967296'): 4294967296 is larger than 4294967295"},
        {{"P1 . .", ". ."}, 1, "the row has 2 cells, the first row 3"},
        {{"# .", "# ."}, -1, "the board has no player cube"},
        {{"P1 .", ". P2"}, -1, "the board has 2 player cubes (row 0 column 0, row 1 column 1); it needs exactly one"},
        {{}, -1, "the board has no rows"},
    };
    for (const Case& c : cases) {
        try {
            host::ParseBoardRows(c.rows);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const host::BoardSyntaxError& e) {
            EXPECT_EQ(e.Row(), c.row) << c.message;
            // Only a part is searched for, since the full text may say more around it. The row is
            // checked separately through the exception.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

class LevelBoards : public ::testing::Test {
protected:
    // Mounts the fixture folder anew for each test, so every test loads its level into a fresh
    // host.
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
    // Asserted and not just expected, because the loops below depend on these children. The sum is
    // 14 + 1 + 3 = 18.
    ASSERT_EQ(board->ChildCount(), 18u) << "14 walls, the player and three operators; no object for empty cells";

    // The name holds the grid cell and the position is the cell plus the board's origin. "Player
    // (1,2)" stands at (-2 + 1, -1 + 2) = (-1, 1).
    struct Expected {
        const char* name;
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
        // Each cube's label reference must resolve inside that cube. If the copies shared one
        // target, all cubes would write their numbers to the same label.
        EXPECT_EQ(numbers->label->GetSceneObject().Parent(), cube) << e.name << ": its own label";
    }
    int walls = 0;
    for (std::size_t i = 0; i < board->ChildCount(); ++i) {
        SceneObject& cell = board->ChildAt(i);
        // The player and the operators were checked above. Walls are told apart by tag, since each
        // one has a different name.
        if (cell.Tag() != "Wall") continue;
        ++walls;
        ASSERT_NE(cell.GetComponent<fixtures::Cube>(), nullptr);
        EXPECT_TRUE(cell.GetComponent<fixtures::Cube>()->solid);
        const host::Vec3 p = cell.GetTransform().LocalPosition();
        // Compared exactly and without tolerance: whole numbers of this size have no rounding
        // error in a float.
        EXPECT_EQ(p, glm::round(p)) << cell.Name() << " stands on a whole-number cell";
    }
    // Equals the border of a 5 by 4 grid, 5 + 5 + 2 + 2, which agrees with the corners (0,0) and
    // (4,3) checked next.
    EXPECT_EQ(walls, 14);
    EXPECT_NE(FindByName(*board, "Wall (0,0)"), nullptr);
    EXPECT_EQ(FindByName(*board, "Wall (4,3)")->GetTransform().LocalPosition(), host::Vec3(2, 2, 0));

    // The grid is read from the template and not from the instance, so a checker needs no objects
    // in the scene.
    ASSERT_EQ(level.Boards().size(), 1u) << "the level checker reads the grid back";
    EXPECT_EQ(level.Boards()[0].objectPath, "Level01/Board");
    EXPECT_EQ(level.Boards()[0].grid.Player().number, 3u);
    EXPECT_EQ(level.Boards()[0].origin, host::Vec2(-2, -1));
}

// The level's other objects (the presenter) name the player's cube through
// the board object's id; each copy of the level points at its own cube.
TEST_F(LevelBoards, TheBoardsPlayerCubeIsReachedThroughTheBoardsId) {
    const host::Template& level = h.Assets().LoadAsset<host::Template>("Levels/Wired");
    // Both copies are in the scene at once. The second pass would fail if its references still led
    // to the first copy's cube, because `player` is looked up below the new root only.
    for (int copy = 0; copy < 2; ++copy) {
        SceneObject& root = level.Instantiate();
        SceneObject* player = FindByName(root, "Player (1,0)");
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(root.GetComponent<NumberCube>()->buddy.Get(), player);
        // One field wants the object and the other its transform, and both must lead to the same
        // cube.
        EXPECT_EQ(root.GetComponent<NumberCube>()->anchor.Get(), &player->GetTransform());
    }
}

}  // namespace
