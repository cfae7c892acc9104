#pragma once

#include <string>

#include "framework/core/ostrel_exception.h"
#include "framework/presentation/menu_base.h"
#include "framework/presentation/menu_manager.h"
#include "framework/utility/formatted_name.h"
#include "host/assets/describe.h"
#include "host/core/ref.h"
#include "host/host.h"
#include "host/singleton_slot.h"
#include "host/ui/host_event.h"

namespace Lumfield::Ostrel::Common::MenuManagement {

// A concrete menu type T (class SettingsMenu : public Menu<SettingsMenu>):
// a scene-wide singleton, opened and closed through the static Open() and
// Close(), reporting both through its events. The first menu of a type to
// be created registers; a later duplicate destroys its own component.
//
// The concrete type describes itself with `.Base<Menu<T>>()` so that its
// events can be authored.
template <class T>
class Menu : public Menu<void> {
public:
    // Authored: "OpenEvent", "CloseEvent" (lists of listeners, given the menu).
    static const host::TypeDescription& Describe() {
        static const host::TypeDescription type = host::DescribeType<Menu<T>>(Utility::Utils::GetFormattedName<Menu<T>>())
                                                      .Field("OpenEvent", &Menu<T>::openEvent_)
                                                      .Field("CloseEvent", &Menu<T>::closeEvent_)
                                                      .Build();
        return type;
    }

    host::HostEvent<T*>& OpenEvent() { return openEvent_; }
    host::HostEvent<T*>& CloseEvent() { return closeEvent_; }

    // The registered menu of this type; when it is not alive, the first T
    // among the loaded objects (inactive ones included), which is then
    // registered. nullptr when there is none.
    static T* Instance() { return Slot::Instance(); }

    // Opens this type's menu through the manager. Throws
    // OstrelCommonException when no manager or no menu of this type is loaded.
    static void Open() {
        MenuManager* manager = MenuManager::Instance();
        if (!manager)
            throw Core::OstrelCommonException(Name() + ".Open: no MenuManager is loaded! Add a MenuManager to the scene.");
        T* menu = Instance();
        if (!menu)
            throw Core::OstrelCommonException(Name() + ".Open: no " + Utility::Utils::GetFormattedName<T>() +
                                              " is loaded! Add one to the scene and to the MenuManager's menus.");
        manager->OpenMenu(menu);
    }

    // Closes the open menu, whichever it is; nothing without a manager.
    static void Close() {
        if (MenuManager* manager = MenuManager::Instance()) manager->CloseMenu(Instance());
    }

    void OnOpen() override { openEvent_.Invoke(static_cast<T*>(this)); }
    void OnClose() override { closeEvent_.Invoke(static_cast<T*>(this)); }

protected:
    Menu() = default;

    // A derived menu that overrides these calls them.
    void OnCreate() override { Slot::Register(static_cast<T&>(*this)); }
    // Drops the listeners added by code (authored ones stay with the asset);
    // the registration stays, but a destroyed menu no longer counts as live.
    void OnDestroy() override {
        openEvent_.RemoveAllListeners();
        closeEvent_.RemoveAllListeners();
    }

private:
    static std::string Name() { return Utility::Utils::GetFormattedName<Menu<T>>(); }
    // Found among all loaded objects when not registered; a second menu of
    // the type destroys itself.
    static constexpr host::SingletonPolicy kSingleton{
        .search = host::SingletonSearch::AllObjects,
        .duplicate = host::SingletonDuplicate::Destroyed,
    };
    using Slot = host::SingletonSlot<T, kSingleton>;

    host::HostEvent<T*> openEvent_;
    host::HostEvent<T*> closeEvent_;
};

}  // namespace Lumfield::Ostrel::Common::MenuManagement
