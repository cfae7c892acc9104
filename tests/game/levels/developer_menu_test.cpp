// The developer menu over the shipped levels: its level list opens at the
// level being played and scrolls, by wheel and by drag, to every level, and
// the level picked there is the one that loads; all through the real pointer
// path at the default window size.
#include <string>

#include <gtest/gtest.h>

#include "framework/presentation/debug_menu.h"
#include "host/assets/template.h"
#include "host/ui/dropdown.h"
#include "host/ui/rect_transform.h"
#include "support/shipped_game.h"

namespace {

using host::Vec2;
using testing_support::ShippedGame;

class DeveloperMenuTest : public ::testing::Test {
protected:
    void OpenMenu() {
        const host::Template* menu = game.Host().Assets().Load<host::Template>("DebugMenu");
        ASSERT_NE(menu, nullptr);
        menu->Instantiate();
        game.RunFrames(2);
        list = game.Host().FindComponent<host::Dropdown>();
        ASSERT_NE(list, nullptr);
    }
    Vec2 CentreOf(const host::SceneObject& object) {
        return object.GetComponent<host::RectTransform>()->ScreenRect().Center();
    }
    Vec2 RowCentre(int option) { return list->OptionRect(option).Center(); }
    bool InWindow(const host::Rect& r) { return r.min.y >= 0.0f && r.max.y <= 960.0f; }

    ShippedGame game;
    host::Dropdown* list = nullptr;
};

TEST_F(DeveloperMenuTest, TheListOpensAtTheCurrentLevelAndScrollsToEveryLevel) {
    game.LoadLevel(20);
    OpenMenu();
    EXPECT_EQ(list->Value(), 20) << "the option showing 21";
    game.Tap(CentreOf(list->GetSceneObject()));
    ASSERT_TRUE(list->IsExpanded());
    EXPECT_LT(list->VisibleOptionCount(), ShippedGame::LevelCount()) << "more levels than rows fit";
    EXPECT_TRUE(InWindow(list->OptionRect(20))) << "the current level is in view";
    EXPECT_GE(20, list->FirstVisibleOption());
    EXPECT_LT(20, list->FirstVisibleOption() + list->VisibleOptionCount());

    // The wheel, away from the user, brings the first level into view.
    for (int i = 0; i < 30 && list->FirstVisibleOption() > 0; ++i) {
        game.Host().Input().Scroll(RowCentre(list->FirstVisibleOption()), Vec2(0, 1));
        game.RunFrame();
    }
    EXPECT_EQ(list->FirstVisibleOption(), 0);

    // A drag up brings the last one.
    const int last = ShippedGame::LevelCount() - 1;
    const Vec2 from(270.0f, 100.0f);
    game.Host().Input().PressPointer(0, from);
    game.RunFrame();
    for (int step = 1; step <= 20; ++step) {
        game.Host().Input().MovePointer(0, from + Vec2(0, 40.0f * static_cast<float>(step)));
        game.RunFrame();
    }
    game.Host().Input().ReleasePointer(0, from + Vec2(0, 800));
    game.RunFrame();
    ASSERT_TRUE(list->IsExpanded()) << "a drag picks nothing";
    EXPECT_EQ(list->FirstVisibleOption() + list->VisibleOptionCount() - 1, last);
    EXPECT_TRUE(InWindow(list->OptionRect(last)));

    game.Tap(RowCentre(last));
    EXPECT_EQ(list->Value(), last);
    host::Transform* loadButton = list->GetSceneObject().Parent()->GetTransform().Find("LoadLevel");
    ASSERT_NE(loadButton, nullptr);
    game.Tap(CentreOf(loadButton->Owner()));
    game.Settle();
    EXPECT_EQ(ShippedGame::Loader().CurrentLevelIndex(), last);
}

// The front end's window cannot tell its density: the fallback is said once
// in the run, not again for every level's swipe handler.
TEST(DensityWarning, IsLoggedOncePerRunNotPerLevel) {
    ShippedGame game(Vec2(540.0f, 960.0f), 0.0f);
    for (int level = 1; level <= 3; ++level) {
        game.LoadLevel(level);
        game.Swipe(Vec2(1, 0));
    }
    EXPECT_EQ(game.Log().Texts(host::LogLevel::Warning),
              std::vector<std::string>{
                  "SwipeInputHandler: the screen reports no usable density (0 dpi); assuming 160 dpi"});
}

}  // namespace
