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
};

// The screen after a loss, holding the fail panel.
class FailMenu final : public MenuSystem::AnimatedMenu {
public:
    static const host::TypeDescription& Describe();

    host::Ref<FailPanelView> failPanelView;
};

// The screen after a win, holding the success panel.
class SuccessMenu final : public MenuSystem::AnimatedMenu {
public:
    static const host::TypeDescription& Describe();

    host::Ref<SuccessPanelView> successPanelView;
};

// The tutorial's play screen, with the finger hint.
class TutorialGamePlayMenu final : public MenuSystem::AnimatedMenu {
public:
    static const host::TypeDescription& Describe();

    // The hint's next step (the panel's HandleFingerAnim).
    void HandleFingerAnim();

private:
    host::Ref<TutorialGamePlayPanel> panel;
};

}  // namespace NumberCubes
