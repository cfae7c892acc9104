#pragma once

#include <string>

#include "framework/state_machine/state.h"
#include "game/menus/animated_menu_manager.h"
#include "host/core/ref.h"
#include "host/core/type_name.h"
#include "host/host.h"

namespace NumberCubes {

// A state that shows one animated menu while it is active: entering opens
// the menu through the scene's AnimatedMenuManager, leaving closes whatever
// menu the manager will be showing. Leaving while no manager exists (the
// scene is being torn down) does nothing.
template <class TMenu>
class StateWithMatchingMenu : public Lumfield::Ostrel::StateMachine::State {
public:
    TMenu* Menu() const { return menu.Get(); }

protected:
    StateWithMatchingMenu() = default;

    void OnEnter() override {
        MenuSystem::AnimatedMenuManager* manager = MenuSystem::AnimatedMenuManager::Instance();
        TMenu* shown = menu.Get();
        if (!manager || !shown) {
            // An authoring fault; the state is active all the same.
            GetHost().Log().Error(host::SimpleTypeName(typeid(*this)) + ": cannot open its menu: " +
                                     (shown ? "no AnimatedMenuManager is loaded" : "no menu is set"));
            return;
        }
        manager->OpenMenu(*shown);
    }

    void OnExit() override {
        if (MenuSystem::AnimatedMenuManager* manager = MenuSystem::AnimatedMenuManager::Instance()) manager->CloseMenu();
    }

    host::Ref<TMenu> menu;
};

}  // namespace NumberCubes
