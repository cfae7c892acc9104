#pragma once

#include "game/menus/animated_menu.h"
#include "game/panels/fail_panel_view.h"
#include "game/panels/success_panel_view.h"
#include "game/panels/tutorial_game_play_panel.h"
#include "host/core/ref.h"

namespace host {
class TypeDescription;
}

namespace NumberCubes {

// The game's screens; each opens and closes through the AnimatedMenuManager
// with the entry, outro and delay authored on it.

// The play screen; no behaviour of its own.
class GamePlayMenu final : public MenuSystem::AnimatedMenu {
public:
    static const host::TypeDescription& Describe();
    GamePlayMenu() = default;
    GamePlayMenu(MenuSystem::AnimatorStatePlayer entry, MenuSystem::AnimatorStatePlayer outro, float delayInSec = 0.0f)
        : AnimatedMenu(entry, outro, delayInSec) {}
};

// The screen after a loss, holding the fail panel.
class FailMenu final : public MenuSystem::AnimatedMenu {
public:
    static const host::TypeDescription& Describe();
    FailMenu() = default;
    FailMenu(MenuSystem::AnimatorStatePlayer entry, MenuSystem::AnimatorStatePlayer outro, FailPanelView* panel,
             float delayInSec = 0.0f)
        : AnimatedMenu(entry, outro, delayInSec), failPanelView(panel) {}

    host::Ref<FailPanelView> failPanelView;
};

// The screen after a win, holding the success panel.
class SuccessMenu final : public MenuSystem::AnimatedMenu {
public:
    static const host::TypeDescription& Describe();
    SuccessMenu() = default;
    SuccessMenu(MenuSystem::AnimatorStatePlayer entry, MenuSystem::AnimatorStatePlayer outro, SuccessPanelView* panel,
                float delayInSec = 0.0f)
        : AnimatedMenu(entry, outro, delayInSec), successPanelView(panel) {}

    host::Ref<SuccessPanelView> successPanelView;
};

// The tutorial's play screen, with the finger hint.
class TutorialGamePlayMenu final : public MenuSystem::AnimatedMenu {
public:
    static const host::TypeDescription& Describe();
    TutorialGamePlayMenu() = default;
    TutorialGamePlayMenu(MenuSystem::AnimatorStatePlayer entry, MenuSystem::AnimatorStatePlayer outro,
                         TutorialGamePlayPanel* panel, float delayInSec = 0.0f)
        : AnimatedMenu(entry, outro, delayInSec), panel(panel) {}

    // The hint's next step (the panel's HandleFingerAnim).
    void HandleFingerAnim();

private:
    host::Ref<TutorialGamePlayPanel> panel;
};

}  // namespace NumberCubes
