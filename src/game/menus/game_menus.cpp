/*
 * Supplies the descriptions by which the game's screens are loaded, and passes a step of the
 * tutorial hint from the menu to its panel. Each description is a function-local static, built on
 * the first call and returned by reference after that. All four name AnimatedMenu as their base,
 * which brings in the animation states and delay described there.
 */
#include "game/menus/game_menus.h"

#include "host/assets/describe.h"
#include "host/host.h"

namespace NumberCubes {

void TutorialGamePlayMenu::HandleFingerAnim() {
    // The handle is resolved on each call, so a panel that was not authored or has since gone ends
    // in a log entry instead of a call through null.
    if (TutorialGamePlayPanel* hint = panel.Get()) {
        hint->HandleFingerAnim();
        return;
    }
    GetHost().Log().Error("TutorialGamePlayMenu: " + ObjectName() + " has no panel");
}

const host::TypeDescription& GamePlayMenu::Describe() {
    static const host::TypeDescription type =
        host::DescribeType<GamePlayMenu>("GamePlayMenu").Base<MenuSystem::AnimatedMenu>().Build();
    return type;
}

const host::TypeDescription& FailMenu::Describe() {
    // The quoted field name is the key used in authored data: renaming the member alone is
    // harmless, but changing the string breaks existing data.
    static const host::TypeDescription type = host::DescribeType<FailMenu>("FailMenu")
                                                  .Base<MenuSystem::AnimatedMenu>()
                                                  .Field("failPanelView", &FailMenu::failPanelView)
                                                  .Build();
    return type;
}

const host::TypeDescription& SuccessMenu::Describe() {
    static const host::TypeDescription type = host::DescribeType<SuccessMenu>("SuccessMenu")
                                                  .Base<MenuSystem::AnimatedMenu>()
                                                  .Field("successPanelView", &SuccessMenu::successPanelView)
                                                  .Build();
    return type;
}

const host::TypeDescription& TutorialGamePlayMenu::Describe() {
    static const host::TypeDescription type = host::DescribeType<TutorialGamePlayMenu>("TutorialGamePlayMenu")
                                                  .Base<MenuSystem::AnimatedMenu>()
                                                  .Field("panel", &TutorialGamePlayMenu::panel)
                                                  .Build();
    return type;
}

}  // namespace NumberCubes
