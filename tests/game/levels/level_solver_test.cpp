// The level solver: one slide by the presenter's rules, and the breadth-first
// search for the shortest winning swipes.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/levels/board.h"
#include "game/levels/level_solver.h"

namespace {

using namespace NumberCubes;
using Outcome = BoardPuzzle::Outcome;

// One slide to the right from the start of a board that is a single row. The player stands in
// column 0, so endX is also the number of cells travelled.
struct SlideCase {
    const char* what;
    std::string row;  // one row between walls above and below; the player slides right
    int endX;
    std::uint32_t number;
    Outcome outcome;
    // Counts the operators touched, not those eaten: the larger adder that ends the game is
    // included, and whatever lies behind it is not.
    std::size_t met;
};

void PrintTo(const SlideCase& c, std::ostream* os) { *os << c.what; }

class OneSlide : public ::testing::TestWithParam<SlideCase> {};

TEST_P(OneSlide, FollowsThePresentersRules) {
    const SlideCase& c = GetParam();
    const BoardPuzzle puzzle(ParseBoardRows({c.row}));
    const BoardPuzzle::SlideResult slide = puzzle.Slide(puzzle.Start(), SlideDirection::Right);
    EXPECT_EQ(slide.position.x, c.endX);
    EXPECT_EQ(slide.position.y, 0);
    EXPECT_EQ(slide.position.number, c.number);
    EXPECT_EQ(slide.outcome, c.outcome);
    EXPECT_EQ(slide.met.size(), c.met);
}

// The running number decides each step: in "P3 . +2 x3 . . #" the 3 becomes 5, then 15, and the
// cube stops in column 5 before the wall. Against "+5" the 3 is smaller, so cube and number stay
// as they were. A multiplier is never too large, so the 2 eats x1000 and then +1, giving 2001.
INSTANTIATE_TEST_SUITE_P(
    Cases, OneSlide,
    ::testing::Values(
        SlideCase{"a wall stops the cube in front of it", "P1 . . . # .", 3, 1, Outcome::Playing, 0},
        SlideCase{"operators are eaten in turn, each from the running number", "P3 . +2 x3 . . #", 5, 15, Outcome::Won, 2},
        SlideCase{"a larger adder eats the player's cube; nothing behind it counts", "P3 . +5 +1 . . #", 0, 3, Outcome::Lost, 1},
        SlideCase{"an equal adder is eaten", "P5 +5 . #", 2, 10, Outcome::Won, 1},
        SlideCase{"multipliers compare as 0", "P2 x1000 +1 #", 2, 2001, Outcome::Won, 2},
        SlideCase{"a divider by 0 gives 0", "P7 /0 . #", 2, 0, Outcome::Won, 1},
        SlideCase{"sums wrap modulo 2^32", "P4294967295 +1 #", 1, 0, Outcome::Won, 1},
        SlideCase{"products wrap modulo 2^32", "P65536 x65536 #", 1, 0, Outcome::Won, 1},
        SlideCase{"no wall: the cube ends on the last operator it ate", "P1 . +1 . . +2 .", 5, 4, Outcome::Won, 2},
        SlideCase{"no wall and nothing to eat: the cube stays", "P1 . . . . .", 0, 1, Outcome::Playing, 0},
        SlideCase{"a wall right beside the cube: no move", "P1 # +1", 0, 1, Outcome::Playing, 0}));

TEST(OneSlideTest, SeesNoFurtherThanThePresentersRay) {
    // The ray reaches 100 units: a wall 101 cells away is not seen, one 100 away is.
    auto row = [](int wallAt) {
        // The player takes column 0 and wallAt - 1 empty cells follow, which puts the wall exactly
        // in column wallAt.
        std::string text = "P1";
        for (int x = 1; x < wallAt; ++x) text += " .";
        return text + " #";
    };
    for (int wallAt : {100, 101}) {
        const BoardPuzzle puzzle(ParseBoardRows({row(wallAt)}));
        // With the wall out of reach and nothing to eat, the slide has no place to stop, so the
        // cube stays in column 0 instead of running on.
        EXPECT_EQ(puzzle.Slide(puzzle.Start(), SlideDirection::Right).position.x, wallAt == 100 ? 99 : 0) << wallAt;
    }
}

TEST(OneSlideTest, EatenOperatorsAreGoneOnLaterSlidesAndTheLastEatWins) {
    const BoardPuzzle puzzle(ParseBoardRows({
        "#  #  #  #",
        "#  .  +1 #",
        "#  P1 +1 #",
        "#  #  #  #",
    }));
    // Eats the lower +1, making the number 2. The upper one is still there, so the outcome remains
    // Playing.
    const auto right = puzzle.Slide(puzzle.Start(), SlideDirection::Right);
    EXPECT_EQ(right.outcome, Outcome::Playing);
    EXPECT_EQ(right.position.x, 2);
    // This slide and the one upwards both start from right.position. What has been eaten travels
    // with the position, not with the puzzle, so trying one branch leaves the other untouched; a
    // search depends on that.
    const auto left = puzzle.Slide(right.position, SlideDirection::Left);
    EXPECT_EQ(left.position.x, 1) << "the eaten cube's cell is empty now";
    const auto up = puzzle.Slide(right.position, SlideDirection::Up);
    EXPECT_EQ(up.outcome, Outcome::Won);
    EXPECT_EQ(up.position.number, 3u);
}

TEST(SolveBoardTest, FindsAShortestWin) {
    // The sample level: down first meets the +4 with a 1 and loses.
    const SolveResult result = SolveBoard(ParseBoardRows({
        "#  #  #  #  #  #",
        "#  P1 +1 .  x3 #",
        "#  .  +4 .  .  #",
        "#  #  /2 +2 .  #",
        "#  #  #  #  #  #",
    }));
    ASSERT_TRUE(result.Solved()) << result.Describe();
    // Right makes 1 + 1 = 2, then 2 x 3 = 6; down meets nothing; left makes 6 + 2 = 8, then 8 / 2
    // = 4; up meets the +4 with exactly 4, which is enough to eat it. The order matters, since a
    // smaller number would lose there.
    EXPECT_EQ(result.Describe(), "RDLU");
    EXPECT_EQ(result.operatorCount, 5u);
}

// Checks the solver against the slide rules instead of a fixed answer, so another solution of the
// same length would pass too.
TEST(SolveBoardTest, ASolutionReplayedSlideBySlideWinsOnItsLastSwipe) {
    const BoardGrid grid = ParseBoardRows({
        "#  #  #  #  #  #  #",
        "#  +4 .  .  +1 .  #",
        "#  .  .  P1 .  .  #",
        "#  .  .  #  #  +2 #",
        "#  .  .  .  .  #  #",
        "#  .  #  .  .  .  #",
        "#  #  #  #  #  #  #",
    });
    const SolveResult result = SolveBoard(grid);
    ASSERT_TRUE(result.Solved());
    const BoardPuzzle puzzle(grid);
    BoardPuzzle::Position at = puzzle.Start();
    for (std::size_t i = 0; i < result.swipes.size(); ++i) {
        const auto slide = puzzle.Slide(at, result.swipes[i]);
        // Winning earlier would mean the solution has swipes to spare; losing anywhere would mean
        // search and slide disagree.
        EXPECT_EQ(slide.outcome, i + 1 == result.swipes.size() ? Outcome::Won : Outcome::Playing) << i;
        EXPECT_NE(slide.position, at) << "a shortest solution never wastes a swipe";
        at = slide.position;
    }
}

TEST(SolveBoardTest, SaysWhyABoardCannotBeWon) {
    const SolveResult lost = SolveBoard(ParseBoardRows({"#  P1 .  +5 #"}));
    EXPECT_EQ(lost.verdict, SolveResult::Verdict::Unwinnable);
    // The only slide that moves anything meets the +5 with a 1 and loses. A lost position is not
    // counted, which leaves just the start.
    EXPECT_EQ(lost.Describe(), "cannot be won: no sequence of swipes eats every operator (1 positions reachable)");

    // Walled in: the +1 can never be reached.
    const SolveResult walled = SolveBoard(ParseBoardRows({"#  P1 .  #  +1 #"}));
    EXPECT_EQ(walled.verdict, SolveResult::Verdict::Unwinnable);
    // The start and the empty cell beside it; the wall in column 3 ends the slide there.
    EXPECT_EQ(walled.statesExplored, 2u);

    const SolveResult empty = SolveBoard(ParseBoardRows({"#  P1 .  #"}));
    // A board with nothing to eat gets its own verdict, so it is not taken for one already won.
    EXPECT_EQ(empty.verdict, SolveResult::Verdict::NoOperators);
    EXPECT_EQ(empty.Describe(), "cannot be won: the board has no number operator cube to eat");
}

// The board is the one solved in four swipes above, so the limit alone causes the result. Running
// out of positions must not be reported as Unwinnable, which claims that the search was complete.
TEST(SolveBoardTest, GivesUpAtTheStateBound) {
    const BoardGrid grid = ParseBoardRows({
        "#  #  #  #  #  #",
        "#  P1 +1 .  x3 #",
        "#  .  +4 .  .  #",
        "#  #  /2 +2 .  #",
        "#  #  #  #  #  #",
    });
    const SolveLimits limits{3};
    const SolveResult result = SolveBoard(grid, limits);
    EXPECT_EQ(result.verdict, SolveResult::Verdict::StateLimit);
    EXPECT_EQ(result.statesExplored, 3u);
    EXPECT_EQ(result.Describe(limits), "undecided: gave up after 3 positions without a win (the limit is 3)");
}

// The play screen spreads a search over frames: a few positions at a time,
// it ends with the verdict, swipes and count of the search run in one go.
TEST(BoardSearchTest, ASearchInSmallStepsEndsAsOneRunInOneGo) {
    // The three boards end in a win, an exhausted search and no operators. With the limit of 3 the
    // first gives up instead, while the second has only two positions and still finishes.
    const std::vector<BoardGrid> boards{
        ParseBoardRows({"#  #  #  #  #  #", "#  P1 +1 .  x3 #", "#  .  +4 .  .  #", "#  #  /2 +2 .  #", "#  #  #  #  #  #"}),
        ParseBoardRows({"#  P1 .  #  +1 #"}),
        ParseBoardRows({"#  P1 .  #"}),
    };
    for (const SolveLimits limits : {SolveLimits{}, SolveLimits{3}}) {
        for (const BoardGrid& grid : boards) {
            const SolveResult whole = SolveBoard(grid, limits);
            BoardSearch search(grid, limits);
            // Counts the calls that left the search unfinished; the call that ends it is not
            // included.
            int steps = 0;
            while (!search.Advance(1)) ++steps;
            EXPECT_TRUE(search.Done());
            EXPECT_TRUE(search.Advance(1)) << "a finished search stays finished";
            EXPECT_EQ(search.Result().verdict, whole.verdict);
            EXPECT_EQ(search.Result().swipes, whole.swipes);
            EXPECT_EQ(search.Result().statesExplored, whole.statesExplored);
            // Guards against an Advance that ignores its budget and does everything at once, which
            // would still match every result above. Unsolved boards can be done in very few steps,
            // so they are left out.
            if (whole.Solved()) {
                EXPECT_GT(steps, 2) << "one position a step";
            }
        }
    }
}

TEST(SlideLettersTest, ReadAndWrite) {
    std::size_t bad = 0;
    // Letters are read in either case, with commas and blanks skipped; writing gives capitals
    // without separators, so the text does not come back as typed.
    const auto swipes = ParseDirectionLetters("rU, l D", &bad);
    ASSERT_TRUE(swipes);
    EXPECT_EQ(DirectionLetters(*swipes), "RULD");
    EXPECT_FALSE(ParseDirectionLetters("RUX", &bad));
    // The position counts from 0 in the text as given: the X in "RUX" is at 2.
    EXPECT_EQ(bad, 2u);
    EXPECT_EQ(DirectionDx(SlideDirection::Left), -1);
    EXPECT_EQ(DirectionDy(SlideDirection::Up), 1) << "up is +y: the top row is the highest";
}

}  // namespace
