// Enter and Space press the button of the end panel that is shown, as a tap
// on it would, on the shipped levels: only once the panel has opened, and
// never while the level is played.
#include <gtest/gtest.h>

#include "game/gameplay/player_number_holder.h"
#include "game/panels/button_keys.h"
#include "host/input/input_system.h"
#include "support/shipped_game.h"

namespace {

using host::Key;
using host::Vec2;
using testing_support::ShippedGame;

class ButtonKeysTest : public ::testing::Test {
protected:
    ButtonKeysTest() { game.LoadLevel(1); }  // "First bite", won by R, U

    void Press(Key key) {
        game.Host().Input().PressKey(key);
        game.RunFrame();
    }
    // Frames for the play menu's outro, the verdict's delay and the panel's
    // entry (0.25 s + 0.5 s + 0.35 s), and a little more.
    void WaitForPanel() { game.RunFrames(80); }

    ShippedGame game;
};

TEST_F(ButtonKeysTest, EnterOnTheSuccessPanelPlaysTheNextLevel) {
    game.Swipe(Vec2(1, 0));
    game.Swipe(Vec2(0, 1));
    Press(Key::Enter);  // the panel is still on its way: nothing
    game.RunFrames(5);
    EXPECT_FALSE(ShippedGame::Loader().IsLoading());
    EXPECT_EQ(ShippedGame::Loader().CurrentLevelIndex(), 1);

    WaitForPanel();
    Press(Key::Enter);
    game.Settle();
    EXPECT_EQ(ShippedGame::Loader().CurrentLevelIndex(), 2);
    EXPECT_EQ(ShippedGame::Loader().VirtualCurrentLevelIndex(), 1) << "the second level played";
}

TEST_F(ButtonKeysTest, SpaceOnTheFailPanelRetriesTheLevel) {
    game.PlayerCube()->GetComponent<NumberCubes::PlayerNumberHolder>()->SetNumber(0);
    game.Swipe(Vec2(1, 0));  // the +1 is greater than 0: it eats the player's cube
    WaitForPanel();
    const std::int32_t virtualBefore = ShippedGame::Loader().VirtualCurrentLevelIndex();
    Press(Key::Space);
    EXPECT_TRUE(ShippedGame::Loader().IsLoading());
    game.Settle();
    EXPECT_EQ(ShippedGame::Loader().CurrentLevelIndex(), 1);
    EXPECT_EQ(ShippedGame::Loader().VirtualCurrentLevelIndex(), virtualBefore) << "a reload";
    ASSERT_NE(game.PlayerCube(), nullptr);
}

TEST_F(ButtonKeysTest, KeysWhilePlayingPressNothing) {
    for (Key key : {Key::Enter, Key::Space}) Press(key);
    game.RunFrames(5);
    EXPECT_FALSE(ShippedGame::Loader().IsLoading());
    EXPECT_EQ(ShippedGame::Loader().CurrentLevelIndex(), 1);
    for (const NumberCubes::ButtonKeys* keys : game.Host().FindComponents<NumberCubes::ButtonKeys>(true))
        EXPECT_FALSE(keys->TakesTouches()) << keys->ObjectName();
}

// The shown panel hides the board behind it: its own rectangle is opaque,
// over a shade that dims the whole board but still shows it.
TEST_F(ButtonKeysTest, TheShownPanelIsOpaqueOverADimmedBoard) {
    game.Swipe(Vec2(1, 0));
    game.Swipe(Vec2(0, 1));
    WaitForPanel();
    const NumberCubes::ButtonKeys* shown = nullptr;
    for (const NumberCubes::ButtonKeys* keys : game.Host().FindComponents<NumberCubes::ButtonKeys>())
        if (keys->TakesTouches()) shown = keys;
    ASSERT_NE(shown, nullptr);
    host::SceneObject& content = *shown->GetSceneObject().Parent();
    host::SceneObject& menu = *content.Parent();
    const host::Image* panel = content.GetComponent<host::Image>();
    const host::Transform* shade = menu.GetTransform().Find("Shade");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(panel->EffectiveAlpha(), 1.0f);
    const float dim = shade->Owner().GetComponent<host::Image>()->EffectiveAlpha();
    EXPECT_GT(dim, 0.5f);
    EXPECT_LT(dim, 1.0f);
}

}  // namespace
