// numbercubes-levels on the shipped levels and on level files written per
// test in a copy of the asset folder.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "level_checker.h"
#include "support/shipped_assets.h"
#include "support/temp_dir.h"

namespace {

using NumberCubes::Tools::RunLevelChecker;
using testing_support::TempDir;

struct CheckerRun {
    int status;
    std::string out;
    std::string err;
};

// The newline that ends the text adds no empty last element, so the size of the result is the
// number of lines printed, and empty text gives an empty vector.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A level of one board, in the shape of the shipped ones.
std::string LevelFile(const std::string& name, const std::string& rows) {
    // Both arguments are pasted into the JSON as they stand. `rows` must therefore bring its own
    // quotes and commas, and `name` must need no escaping. The checker later prints `name` as the
    // level's name, because it is the root object's.
    return R"({"kind": "Template", "root": {"name": ")" + name + R"(", "children": [
  {"name": "Board", "id": "board", "board": {"legend": "Board/Legend", "rows": [)" + rows + R"(]}},
  {"include": "Templates/SwipeSurface", "set": {"PlayerPresenter.player": "#board/player"}}]}})";
}

// GoogleTest builds a new fixture for each test, so a level written by one test is not there for
// the next.
class LevelCheckerTest : public ::testing::Test {
protected:
    LevelCheckerTest() {
        std::filesystem::copy(testing_support::ShippedAssets(), assets_, std::filesystem::copy_options::recursive);
    }

    // Runs the checker in this process, with string streams in place of the console. The
    // `--assets` pair goes in front so that the copy is used whatever the program folder holds.
    CheckerRun Check(std::vector<std::string> arguments) {
        std::ostringstream out, err;
        arguments.insert(arguments.begin(), {"--assets", assets_.string()});
        const int status = RunLevelChecker(arguments, temp_.Path(), out, err);
        return {status, out.str(), err.str()};
    }
    // Returns the path on disk, which a test can pass as a file argument. The path may also be
    // that of a copied file, as when a test puts its own level database in place.
    std::string Write(const std::string& path, const std::string& text) {
        TempDir::WriteFile(assets_ / path, text);
        return (assets_ / path).string();
    }

    // Must stay declared before `assets_`: members are initialized in declaration order, and the
    // path below is made from this folder before the constructor body copies into it.
    TempDir temp_;
    std::filesystem::path assets_ = temp_ / "assets";
};

TEST_F(LevelCheckerTest, WithoutFilesEveryLevelOfTheDatabaseIsSolvedInPlayOrder) {
    const CheckerRun run = Check({});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = Lines(run.out);
    // The tutorial comes first and Level01 to Level24 follow, so a line's index here equals its
    // level's number.
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0], "Levels/Tutorial.json \"Tutorial\": RU (2 moves, 2 operators, its watched cubes only in order)");
    EXPECT_EQ(lines[1], "Levels/Level01.json \"First bite\": RU (2 moves, 2 operators)");
    // `rfind(prefix, 0)` can match only at position 0, so this is a "starts with" test. It leaves
    // the solution itself open.
    EXPECT_EQ(lines[24].rfind("Levels/Level24.json \"Around the clock\": ", 0), 0u) << lines[24];

    // Status 0 with `--rising` also proves that no shipped level has fewer operators or a shorter
    // solution than its predecessor.
    const CheckerRun rising = Check({"--rising", "--table"});
    EXPECT_EQ(rising.status, 0) << rising.err;
    const std::vector<std::string> table = Lines(rising.out);
    // Two heading lines and 25 levels make 27. Row `table[i]` therefore shows level number i - 1,
    // as `table[8]` shows 7.
    ASSERT_EQ(table.size(), 27u);
    EXPECT_EQ(table[0], "| LVL | level | type | file | operators | moves | shortest solution |");
    EXPECT_EQ(table[2], "| 1 | Tutorial | Tutorial | Levels/Tutorial.json | 2 | 2 | `RU` |") << "the numbers a fresh player sees";
    EXPECT_EQ(table[8].rfind("| 7 | Pecking order |", 0), 0u) << table[8];
}

TEST_F(LevelCheckerTest, FilesAreNamedOnDiskOrAsAssetPaths) {
    const std::string onDisk = Write("Levels/Row.json", LevelFile("Row", R"("#  P1 +1 x2 #")"));
    // The first name is a file on disk and is made relative to the asset folder. The second has no
    // extension, matches no file and goes to the asset reader as it is. Both reports must end up
    // with the reader's own path.
    const CheckerRun run = Check({onDisk, "Levels/Row"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>(2, "Levels/Row.json \"Row\": R (1 moves, 2 operators)")));
}

TEST_F(LevelCheckerTest, ALevelThatCannotBeWonFailsWithItsReason) {
    Write("Levels/Lost.json", LevelFile("Lost", R"("#  P1 +5 #")"));
    // A board with nothing to eat counts as one that cannot be won, not as one already won.
    Write("Levels/Empty.json", LevelFile("Empty", R"("#  P1 .  #")"));
    const CheckerRun run = Check({"Levels/Lost", "Levels/Empty", "Levels/Level01"});
    EXPECT_EQ(run.status, NumberCubes::Tools::kNotWinnable);
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{
                  "Levels/Lost.json \"Lost\": cannot be won: no sequence of swipes eats every operator (1 positions reachable)",
                  "Levels/Empty.json \"Empty\": cannot be won: the board has no number operator cube to eat",
                  "Levels/Level01.json \"First bite\": RU (2 moves, 2 operators)"}));

    // The first test solves this same level under the default limit. A search that gives up fails
    // the run just as a lost level does.
    const CheckerRun bounded = Check({"--max-states", "2", "Levels/Level24"});
    EXPECT_EQ(bounded.status, NumberCubes::Tools::kNotWinnable);
    EXPECT_EQ(bounded.out,
              "Levels/Level24.json \"Around the clock\": undecided: gave up after 2 positions without a win (the limit "
              "is 2)\n");
}

TEST_F(LevelCheckerTest, BadLevelFilesGetTheAssetReadersErrorAndStatusOne) {
    // The colon after "root" is left out. On the second line the key fills columns 2 to 7, so the
    // parser stumbles at the brace in column 9, which gives the 2:9 expected below.
    Write("Levels/Broken.json", "{\"kind\": \"Template\",\n \"root\" {}}");
    Write("Levels/Typo.json", LevelFile("Typo", R"("#  P1 Q3 #")"));
    Write("Levels/NoBoard.json", R"({"kind": "Template", "root": {"name": "NoBoard"}})");
    // The board itself is well formed, so the file's place outside the asset folder is the only
    // thing to refuse.
    const std::filesystem::path outside = temp_ / "elsewhere.json";
    TempDir::WriteFile(outside, LevelFile("Out", R"("#  P1 +1 #")"));
    const CheckerRun run = Check({"Levels/Broken", "Levels/Typo", "Levels/NoBoard", "Levels/Missing", outside.string(),
                           "Levels/Level01"});
    // One unreadable file is enough for this status, even though another level in the run is won.
    EXPECT_EQ(run.status, NumberCubes::Tools::kBadLevelFile);
    EXPECT_EQ(run.out, "Levels/Level01.json \"First bite\": RU (2 moves, 2 operators)\n") << "the good ones still run";
    const std::vector<std::string> errors = Lines(run.err);
    ASSERT_EQ(errors.size(), 5u) << run.err;
    EXPECT_EQ(errors[0].rfind("numbercubes-levels: Levels/Broken.json:2:9: invalid JSON: ", 0), 0u) << errors[0];
    // Columns count cells from 0, not characters: `#` is 0, `P1` is 1 and `Q3` is 2.
    EXPECT_EQ(errors[1].rfind("numbercubes-levels: Levels/Typo.json: object 'Typo/Board', field 'board.rows[0]': column 2 ('Q3'): unknown symbol 'Q'", 0), 0u)
        << errors[1];
    EXPECT_EQ(errors[2], "numbercubes-levels: Levels/NoBoard.json: the level holds 0 boards; a level is played on exactly one");
    EXPECT_NE(errors[3].find("Levels/Missing.json"), std::string::npos) << errors[3];
    EXPECT_NE(errors[4].find("is not inside the asset folder"), std::string::npos) << errors[4];
}

TEST_F(LevelCheckerTest, RisingReportsALevelEasierThanTheOneBefore) {
    Write("Levels/Two.json", LevelFile("Two", R"("#  P1 +1 x2 #")"));
    Write("Levels/One.json", LevelFile("One", R"("#  P1 +1 #")"));
    const CheckerRun run = Check({"--rising", "Levels/Two", "Levels/One"});
    EXPECT_EQ(run.status, NumberCubes::Tools::kNotWinnable);
    // Exactly one line is expected: the operators fall from 2 to 1, but the solution gets no
    // shorter. The run fails although both levels can be won.
    EXPECT_EQ(run.err, "numbercubes-levels: Levels/One.json has fewer operators (1) than Levels/Two.json (2)\n");
}

// A tutorial declares its win when its second watched cube is eaten: a board
// that lets the player eat it first is refused, with the swipes that do it.
TEST_F(LevelCheckerTest, ATutorialWhoseSecondWatchedCubeCanBeEatenFirstIsRefused) {
    // `watched` is pasted in as JSON text too, and its order matters: the first two cells are the
    // ones whose order the checker proves.
    auto tutorial = [](const std::string& name, const std::string& rows, const std::string& watched) {
        return R"({"kind": "Template", "root": {"name": ")" + name + R"(", "children": [
  {"name": "Board", "id": "board", "board": {"legend": "Board/Legend", "rows": [)" + rows + R"(]}},
  {"include": "Templates/SwipeSurface", "set": {"PlayerPresenter.player": "#board/player"}},
  {"include": "Templates/TutorialLevelShell", "set": {"TutorialGamePlayState.cubes": [)" + watched + "]}}]}}";
    };
    // The tutorial's board as it once was: up, then right, eats the upper +1 first.
    const std::string open = R"("#  #   #  #   #", "#  .   .  +1  #", "#  P1  .  +1  #", "#  #   #  #   #")";
    // Cells are named column, then row counted upwards from the last line. The player starts at
    // (1,1), so (3,1) is the +1 beside it and (3,2) the one above that. Swiping up and then right
    // reaches (3,2) first.
    Write("Levels/Open.json", tutorial("Open", open, R"("#board/3,1", "#board/3,2")"));
    // A row: the second can be reached only through the first.
    Write("Levels/Row.json", tutorial("Row", R"("#  P1 +1 .  +1 #")", R"("#board/2,0", "#board/4,0")"));
    // The same row as before with the watched cells swapped, so the only way to the cubes now eats
    // them in the wrong order.
    Write("Levels/Backwards.json", tutorial("Backwards", R"("#  P1 +1 .  +1 #")", R"("#board/4,0", "#board/2,0")"));
    Write("Levels/Nowhere.json", tutorial("Nowhere", R"("#  P1 +1 .  +1 #")", R"("#board/0,0", "#board/4,0")"));
    const CheckerRun run = Check({"Levels/Open", "Levels/Row", "Levels/Backwards", "Levels/Nowhere"});
    EXPECT_EQ(run.status, NumberCubes::Tools::kBadLevelFile);
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{
                  "Levels/Open.json \"Open\": not a tutorial: its second watched cube (3,2) can be eaten before the "
                  "first (3,1): UR",
                  "Levels/Row.json \"Row\": R (1 moves, 2 operators, its watched cubes only in order)",
                  "Levels/Backwards.json \"Backwards\": not a tutorial: its second watched cube (2,0) can be eaten "
                  "before the first (4,0): R"}));
    EXPECT_EQ(run.err, "numbercubes-levels: Levels/Nowhere.json: the tutorial watches cell (0,0), which holds no number cube\n");

    // Checked alone, because above the unreadable Nowhere level decides the status and hides the
    // one that a wrong order gives.
    const CheckerRun refused = Check({"Levels/Open"});
    EXPECT_EQ(refused.status, NumberCubes::Tools::kNotWinnable);
}

TEST_F(LevelCheckerTest, ABrokenDatabaseOrCommandLineIsReported) {
    // With no files named, the checker reads the database, whose single entry now points at a
    // level that does not exist.
    Write("Modules/PrefabLevelDatabase.json", R"({"kind": "PrefabLevelDatabase", "levels": [{"prefab": "Levels/Nope"}]})");
    const CheckerRun run = Check({});
    EXPECT_EQ(run.status, NumberCubes::Tools::kBadLevelFile);
    EXPECT_NE(run.err.find("Levels/Nope"), std::string::npos) << run.err;

    // The value is refused while the command line is parsed, before the asset folder is opened, so
    // the broken database still in place does not change the status.
    EXPECT_EQ(Check({"--max-states", "0"}).status, NumberCubes::Tools::kBadCommandLine);
}

TEST_F(LevelCheckerTest, VersionPrintsTheVersionAndChecksNothing) {
    // The missing file would be an error if levels were checked, so a clean status shows that the
    // version flag ends the run first.
    const CheckerRun run = Check({"--version", "Levels/Missing.json"});
    EXPECT_EQ(run.status, NumberCubes::Tools::kAllWinnable) << run.err;
    EXPECT_EQ(run.out, std::string("numbercubes-levels ") + NC_PROJECT_VERSION + "\n");
    EXPECT_EQ(run.err, "");
}

}  // namespace
