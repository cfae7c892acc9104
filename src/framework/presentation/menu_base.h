#pragma once

#include "host/scene/component.h"

namespace Lumfield::Ostrel::Common::MenuManagement {

// Menu<T> is a concrete menu type (menu.h); Menu<> (Menu<void>) is the plain
// menu every one of them derives from.
template <class T = void>
class Menu;

// A screen that MenuManager shows by activating its scene object and hides
// by deactivating it; one menu is open at a time.
template <>
class Menu<void> : public host::Component {
public:
    // Called by the manager right after the menu's object was activated,
    // and right after it was deactivated.
    virtual void OnOpen() = 0;
    virtual void OnClose() = 0;

protected:
    Menu() = default;
};

}  // namespace Lumfield::Ostrel::Common::MenuManagement
