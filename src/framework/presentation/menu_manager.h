#pragma once

#include <cstdint>
#include <vector>

#include "framework/presentation/menu_base.h"
#include "host/core/ref.h"
#include "host/scene/component.h"

namespace host {
class TypeDescription;
}

namespace Lumfield::Ostrel::Common::MenuManagement {

// Keeps one menu open at a time, by activating and deactivating the menus'
// scene objects; a scene-wide singleton.
//
// At creation every listed menu's object is activated and deactivated again
// at once, so that each menu has been created (and registered as its type's
// instance) and starts hidden; with hasInitialMenu the menu at
// initialMenuIndex is opened right after it is hidden. A second manager
// destroys its own component at creation and leaves the first in charge.
class MenuManager : public host::Component {
public:
    // Authored: "menus", "hasInitialMenu", "initialMenuIndex".
    static const host::TypeDescription& Describe();

    MenuManager() = default;
    MenuManager(std::vector<host::Ref<Menu<>>> menus, bool hasInitialMenu, std::int32_t initialMenuIndex);

    // The registered manager; when it is not alive, the first manager among
    // the loaded objects (inactive ones included), which is then registered.
    // nullptr when there is none.
    static MenuManager* Instance();

    // Closes the open menu (when there is a live one), then activates this
    // menu's object and calls its OnOpen. Opening the open menu again does
    // nothing; a menu that is not listed opens all the same. Given no menu,
    // logs a warning and changes nothing.
    //
    // The manager may be re-entered from the menus' own events. A menu is no
    // longer the open one when its OnClose runs, so a close listener may open
    // another menu; when that happens inside this call, the menu asked for
    // here still wins (the other one is closed again), unless it is the menu
    // the listener opened. An open listener that opens another menu closes
    // this one: the later request wins.
    void OpenMenu(Menu<>* menu);
    // Closes the open menu, whichever it is (the argument is not consulted):
    // deactivates its object, forgets it, then calls its OnClose. Nothing when
    // none is open. A menu opened by a close listener stays open.
    void CloseMenu(Menu<>* menu);

    // The open menu, or nullptr.
    Menu<>* ActiveMenu() const { return _activeMenu.Get(); }
    const std::vector<host::Ref<Menu<>>>& Menus() const { return menus; }

protected:
    void OnCreate() override;

private:
    void CloseActiveMenu();

    std::vector<host::Ref<Menu<>>> menus;
    bool hasInitialMenu = false;
    std::int32_t initialMenuIndex = 0;
    host::Ref<Menu<>> _activeMenu;
};

}  // namespace Lumfield::Ostrel::Common::MenuManagement
