#pragma once

#include "game/menus/game_menus.h"
#include "game/states/state_with_matching_menu.h"

namespace host {
class TypeDescription;
}

namespace NumberCubes {

// A state after the level's end, showing a menu with a panel: while the
// state is active the panel's button carries its action, and entering it
// opens the menu and sets the panel's level label.
template <class TMenu, class TPanel, host::Ref<TPanel> TMenu::*PanelOfMenu>
class EndGameState : public StateWithMatchingMenu<TMenu> {
public:
    TPanel* Panel() const {
        TMenu* shown = this->menu.Get();
        return shown ? (shown->*PanelOfMenu).Get() : nullptr;
    }

protected:
    EndGameState() = default;

    void OnEnable() override {
        if (TPanel* panel = Panel()) panel->AddButtonListener();
    }
    void OnDisable() override {
        if (TPanel* panel = Panel()) panel->RemoveButtonListener();
    }
    void OnEnter() override {
        StateWithMatchingMenu<TMenu>::OnEnter();
        if (TPanel* panel = Panel()) panel->HandleLevelText();
    }
};

// After a loss: the fail menu, whose button reloads the level.
class FailState final : public EndGameState<FailMenu, FailPanelView, &FailMenu::failPanelView> {
public:
    // Authored: "menu".
    static const host::TypeDescription& Describe();
};

// After a win: the success menu, whose button loads the next level.
class SuccessState final : public EndGameState<SuccessMenu, SuccessPanelView, &SuccessMenu::successPanelView> {
public:
    // Authored: "menu".
    static const host::TypeDescription& Describe();
};

}  // namespace NumberCubes
