// Number holders, operators and the eat rule on real cubes.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "framework/core/event_bus.h"
#include "game/gameplay/number_rules.h"
#include "game/gameplay/player_number_changed_event.h"
#include "game/gameplay/utility.h"
#include "support/game_board.h"

namespace {

using NumberCubes::NumberOperator;
using NumberCubes::Utility;
using testing_support::GameBoard;
using Kind = NumberCubes::NumberRules::OperatorKind;

// Checks the arithmetic and the eat rule behind cubes that carry numbers, and the holders that
// store, show and announce those numbers. A table of cases is played on real operator cubes,
// asking who eats whom and what number the eater ends with, and the component-free rules must give
// the same result. The remaining tests change a holder's number and look at what follows from it:
// the operator's answer, the label's text, or the event raised for a player.
constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

// Each kind has its own creating call on the board, so the switch maps one to the other. The throw
// after it catches a value outside the three kinds, which would otherwise run off the end of a
// function that must return a reference.
NumberOperator& AddOperator(GameBoard& board, Kind kind, std::uint32_t held, int x) {
    switch (kind) {
        case Kind::Adder: return board.AddAdder(x, held);
        case Kind::Multiplier: return board.AddMultiplier(x, held);
        case Kind::Divider: return board.AddDivider(x, held);
    }
    throw std::logic_error("unknown kind");
}

struct EatCase {
    const char* name;
    std::uint32_t player;
    Kind kind;
    std::uint32_t held;
    bool operatorEats;
    // The player's number combined with the held one, whichever of the two cubes is the eater.
    std::uint32_t eaterNumberAfter;
};

// An operator eats only when its comparison number is strictly greater than the player's;
// multipliers and dividers compare as 0, so they never eat, however large the number they hold.
// Results keep the low 32 bits: 0x10000 times 0x10001 is 0x100010000, which leaves 0x10000. In the
// last case a signed comparison would take 0x80000000 for a negative number and let the player
// eat.
const EatCase kEatCases[] = {
    {"SmallerPlayerIsEatenByAdder", 3, Kind::Adder, 5, true, 8},
    {"EqualNumbersLetThePlayerEat", 5, Kind::Adder, 5, false, 10},
    {"MultiplierIsEaten", 7, Kind::Multiplier, 3, false, 21},
    {"DividerGivesTheQuotient", 7, Kind::Divider, 2, false, 3},
    {"DividerByZeroGivesZero", 7, Kind::Divider, 0, false, 0},
    {"ZeroTimesAnythingIsZero", 0, Kind::Multiplier, 9, false, 0},
    {"MultiplierByZeroGivesZero", 7, Kind::Multiplier, 0, false, 0},
    {"HugeMultiplierIsStillEaten", 1, Kind::Multiplier, kMax, false, kMax},
    {"HugeDividerIsStillEaten", 1, Kind::Divider, kMax, false, 0},
    {"SumWrapsToZero", kMax, Kind::Adder, 1, false, 0},
    {"AdderEatingWrapsToo", 1, Kind::Adder, kMax, true, 0},
    {"ProductWrapsModulo2To32", 0x10000u, Kind::Multiplier, 0x10001u, false, 0x10000u},
    {"MaxTimesMaxWrapsToOne", kMax, Kind::Multiplier, kMax, false, 1},
    {"LargeNumbersCompareUnsigned", 0x7FFFFFFFu, Kind::Adder, 0x80000000u, true, kMax},
};

TEST(NumbersTest, EatRuleAndOperatorArithmetic) {
    GameBoard board;
    int x = 0;
    for (const EatCase& c : kEatCases) {
        SCOPED_TRACE(c.name);
        // All cases share one board, so x moves on by one to give each operator a cell of its own.
        const NumberOperator& op = AddOperator(board, c.kind, c.held, x++);
        EXPECT_EQ(Utility::CanEat(op, c.player), c.operatorEats);
        EXPECT_EQ(op.Operate(c.player), c.eaterNumberAfter);
        // The same rule, without components, for the level tools.
        EXPECT_EQ(NumberCubes::NumberRules::Operate(c.kind, c.player, c.held), c.eaterNumberAfter);
    }
}

TEST(NumbersTest, OperatorsReadTheirHolderAtTheMomentOfTheCall) {
    GameBoard board;
    NumberCubes::NumberAdder& adder = board.AddAdder(0, 2);
    adder.NumberHolder()->SetNumber(9);
    EXPECT_EQ(adder.GetComparisonNumber(), 9u);
    // 1 + 9 is 10; an operator that had copied its number at creation would still add 2 and give
    // 3.
    EXPECT_EQ(adder.Operate(1), 10u);
}

TEST(NumbersTest, CompareOrdersByComparisonNumber) {
    GameBoard board;
    const NumberOperator& small = board.AddAdder(0, 2);
    // Above the signed range, so comparing as signed numbers would put it below 2.
    const NumberOperator& big = board.AddAdder(1, 0x90000000u);
    const NumberOperator& multiplier = board.AddMultiplier(2, 50);  // compares as 0
    const NumberOperator& divider = board.AddDivider(3, 50);
    EXPECT_EQ(small.Compare(small, big), -1);
    EXPECT_EQ(small.Compare(big, small), 1);
    EXPECT_EQ(small.Compare(multiplier, divider), 0);
    // The multiplier holds 50 but compares as 0, which is less than 2.
    EXPECT_EQ(small.Compare(multiplier, small), -1);
}

TEST(NumbersTest, LabelShowsTheNumberThroughItsFormat) {
    GameBoard board;
    host::Host& h = board.Host();
    auto& plain = h.CreateObject("plain").AddComponent<host::TextLabel>();
    auto& prefixed = h.CreateObject("prefixed").AddComponent<host::TextLabel>();
    auto& broken = h.CreateObject("broken").AddComponent<host::TextLabel>();
    // Holders write their label as they are created, so the capture must start before them to see
    // the warning about the broken format.
    auto capture = h.Log().StartCapture();

    auto& a = h.CreateObject("a").AddComponent<NumberCubes::NumberHolder>(3u, &plain);
    auto& b = h.CreateObject("b").AddComponent<NumberCubes::NumberHolder>(3u, &prefixed, "x{0}");
    // The placeholder is never closed, so the label falls back to the bare number and one warning
    // is logged.
    h.CreateObject("c").AddComponent<NumberCubes::NumberHolder>(7u, &broken, "{0");
    EXPECT_EQ(plain.Text(), "3");
    EXPECT_EQ(prefixed.Text(), "x3");
    EXPECT_EQ(broken.Text(), "7");
    EXPECT_EQ(capture->Count(host::LogLevel::Warning), 1u);

    a.SetNumber(1234567);  // plain decimal, no grouping
    b.SetNumber(kMax);
    EXPECT_EQ(plain.Text(), "1234567");
    EXPECT_EQ(prefixed.Text(), "x4294967295");
    // A holder without a label just keeps its number.
    auto& bare = h.CreateObject("bare").AddComponent<NumberCubes::NumberHolder>(5u);
    bare.SetNumber(6);
    EXPECT_EQ(bare.Number(), 6u);
}

TEST(NumbersTest, ResetFindsTheFirstLabelOnTheCubeOrBelow) {
    GameBoard board;
    host::Host& h = board.Host();
    host::SceneObject& cube = h.CreateObject("cube");
    host::SceneObject& face = h.CreateObject("face", &cube);
    // The label on an inactive child must still be found, and be preferred to the active one on
    // the child made after it.
    face.SetActive(false);
    auto& label = face.AddComponent<host::TextLabel>();
    h.CreateObject("other", &cube).AddComponent<host::TextLabel>();
    auto& holder = cube.AddComponent<NumberCubes::NumberHolder>(4u);
    holder.Reset();
    EXPECT_EQ(holder.NumberLabel(), &label);
}

struct PlayerNumberJournal {
    std::vector<std::string> lines;
    void OnChanged(host::Object* sender, NumberCubes::PlayerNumberChangedEvent e) {
        // The cast gives null when the sender is missing or is no holder, and the line then shows
        // "?" in place of the label.
        const auto* holder = dynamic_cast<NumberCubes::NumberHolder*>(sender);
        lines.push_back(std::to_string(e.PlayerNumber()) + " label " + (holder ? GameBoard::LabelOf(*holder) : "?"));
    }
};

TEST(NumbersTest, PlayerHolderAnnouncesEverySetButNotItsCreation) {
    using Lumfield::Ostrel::Common::EventBus::EventBus;
    using Lumfield::Ostrel::Common::EventBus::MakeListener;
    GameBoard board;
    PlayerNumberJournal journal;
    const auto listener = MakeListener<&PlayerNumberJournal::OnChanged>(&journal);
    // Listening starts before the player exists, so an event raised by its creation would show up
    // in the journal.
    EventBus<NumberCubes::PlayerNumberChangedEvent>::AddListener(listener);

    NumberCubes::Player& player = board.AddPlayer(0, 4);
    EXPECT_EQ(GameBoard::LabelOf(*player.NumberHolder()), "4");
    EXPECT_TRUE(journal.lines.empty());
    player.NumberHolder()->SetNumber(4);  // unchanged: still announced
    player.NumberHolder()->SetNumber(9);
    // Listeners run after the label has been refreshed, with the holder as sender.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"4 label 4", "9 label 9"}));
    // The bus outlives this test while the journal is a local, so the listener has to be removed
    // before the journal goes.
    EventBus<NumberCubes::PlayerNumberChangedEvent>::RemoveListener(listener);
}

}  // namespace
