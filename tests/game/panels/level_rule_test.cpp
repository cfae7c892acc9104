// Each new kind of cube is taught where it first appears: the shipped levels
// that bring in multipliers, dividers and wrap-around show their own rule in
// the play menu in place of the general hint. And cubes that are always
// eaten never look like the danger.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/levels/prefab_level_database.h"
#include "game/gameplay/number_operator.h"
#include "game/gameplay/player_number_holder.h"
#include "game/levels/board_source.h"
#include "game/panels/level_rule.h"
#include "host/assets/template.h"
#include "host/render/material.h"
#include "host/render/mesh_renderer.h"
#include "support/shipped_game.h"

namespace {

using namespace NumberCubes;
using Lumfield::Ostrel::Common::LevelManagement::Databases::PrefabLevelDatabase;
using testing_support::ShippedGame;

constexpr const char* kGeneralHint = "Eat every number no greater than yours";

bool BoardHolds(const host::Template& level, BoardCellKind kind) {
    for (const PlacedBoard& board : PlacedBoards(level))
        for (const BoardCell& cell : board.grid.cells)
            if (cell.kind == kind) return true;
    return false;
}

std::string HintShown(host::Host& host) {
    const LevelRuleLabel* rule = host.FindComponent<LevelRuleLabel>();
    if (!rule) return "(no play menu hint)";
    const host::TextLabel* label = rule->GetSceneObject().GetComponentInChildren<host::TextLabel>(true);
    return label ? label->Text() : "(no label)";
}

TEST(LevelRules, TheLevelsThatBringInANewCubeShowTheirOwnRuleAndTheOthersTheGeneralHint) {
    ShippedGame game;
    const auto& levels = PrefabLevelDatabase::Instance().Levels();
    int firstMultiplier = -1, firstDivider = -1;
    for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
        const host::Template& level = *levels[static_cast<std::size_t>(i)].Prefab().Get();
        if (firstMultiplier < 0 && BoardHolds(level, BoardCellKind::Multiplier)) firstMultiplier = i;
        if (firstDivider < 0 && BoardHolds(level, BoardCellKind::Divider)) firstDivider = i;
    }
    ASSERT_GT(firstMultiplier, 0);
    ASSERT_GT(firstDivider, 0);

    for (int i = 1; i < ShippedGame::LevelCount(); ++i) {  // the tutorial has a menu of its own
        SCOPED_TRACE("level index " + std::to_string(i));
        game.LoadLevel(i);
        const std::string shown = HintShown(game.Host());
        // The one level whose numbers go past the top (its player starts at 4000000000).
        const bool wrapAround = ShippedGame::Loader().CurrentLevelRuntime()->Name() == "Around the clock";
        if (i == firstMultiplier) EXPECT_EQ(shown, "Always eaten: x multiplies your number");
        else if (i == firstDivider) EXPECT_EQ(shown, "Always eaten: / divides your number");
        else if (wrapAround) EXPECT_EQ(shown, "Past 4294967295 your number wraps to 0");
        else EXPECT_EQ(shown, kGeneralHint);
    }
    EXPECT_EQ(game.Log().Count(host::LogLevel::Error), 0u);
}

TEST(LevelRules, AnEmptyRuleOrNoneKeepsTheAuthoredHint) {
    ShippedGame game;
    host::SceneObject& level = game.Host().CreateObject("Level");
    level.AddComponent<LevelRule>("");
    host::SceneObject& menu = game.Host().CreateObject("Menu", &level);
    menu.SetActive(false);
    auto& label = game.Host().CreateObject("Hint", &menu).AddComponent<host::TextLabel>("general");
    menu.AddComponent<LevelRuleLabel>(&label);
    menu.SetActive(true);
    EXPECT_EQ(label.Text(), "general");

    host::SceneObject& alone = game.Host().CreateObject("Alone");
    auto& other = alone.AddComponent<host::TextLabel>("general");
    alone.AddComponent<LevelRuleLabel>(&other);
    EXPECT_EQ(other.Text(), "general");
}

// Multipliers and dividers are always eaten: whatever the player's number,
// they keep a look that is neither the larger adder's material nor a red
// like it, on every shipped level.
TEST(LevelRules, AlwaysEatenCubesNeverTakeTheLookOfDanger) {
    ShippedGame game;
    const host::Material& danger = game.Host().Assets().LoadAsset<host::Material>("Materials/AdderAbove");
    for (int i = 0; i < ShippedGame::LevelCount(); ++i) {
        SCOPED_TRACE("level index " + std::to_string(i));
        game.LoadLevel(i);
        auto* player = game.PlayerCube()->GetComponent<PlayerNumberHolder>();
        ASSERT_NE(player, nullptr);
        for (std::uint32_t number : {0u, 1u, 4294967295u}) {
            player->SetNumber(number);  // every observer hears it
            for (NumberOperator* op : game.Host().FindComponents<NumberOperator>()) {
                if (dynamic_cast<NumberAdder*>(op)) continue;
                const host::Material* look = op->GetComponent<host::MeshRenderer>()->SharedMaterial();
                ASSERT_NE(look, nullptr);
                SCOPED_TRACE(op->ObjectName() + " with the player at " + std::to_string(number));
                EXPECT_NE(look, &danger);
                const host::Color c = look->GetColor();
                EXPECT_FALSE(c.r > c.g && c.r > c.b) << "a red-led colour reads as the danger";
            }
        }
    }
}

}  // namespace
