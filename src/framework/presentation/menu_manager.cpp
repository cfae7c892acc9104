#include "framework/presentation/menu_manager.h"

#include "host/assets/describe.h"
#include "host/host.h"
#include "host/singleton_slot.h"

namespace Lumfield::Ostrel::Common::MenuManagement {

namespace {
// Found among all loaded objects when not registered; a second manager
// destroys itself.
constexpr host::SingletonPolicy kSingleton{
    .search = host::SingletonSearch::AllObjects,
    .duplicate = host::SingletonDuplicate::Destroyed,
};
using Slot = host::SingletonSlot<MenuManager, kSingleton>;

// How many menus, opened one by another's close listener, one OpenMenu call
// closes before it gives up.
constexpr int kMaxCloseRounds = 16;
}  // namespace

const host::TypeDescription& MenuManager::Describe() {
    static const host::TypeDescription type = host::DescribeType<MenuManager>("MenuManager")
                                                  .Field("menus", &MenuManager::menus)
                                                  .Field("hasInitialMenu", &MenuManager::hasInitialMenu)
                                                  .Field("initialMenuIndex", &MenuManager::initialMenuIndex)
                                                  .Build();
    return type;
}

MenuManager::MenuManager(std::vector<host::Ref<Menu<>>> menus, bool hasInitialMenu, std::int32_t initialMenuIndex)
    : menus(std::move(menus)), hasInitialMenu(hasInitialMenu), initialMenuIndex(initialMenuIndex) {}

MenuManager* MenuManager::Instance() { return Slot::Instance(); }

void MenuManager::OnCreate() {
    if (!Slot::Register(*this)) return;

    for (std::size_t i = 0; i < menus.size(); ++i) {
        Menu<>* menu = menus[i].Get();
        if (!menu) continue;
        host::SceneObject& object = menu->GetSceneObject();
        object.SetActive(true);
        object.SetActive(false);
        if (hasInitialMenu && static_cast<std::int64_t>(i) == initialMenuIndex) OpenMenu(menu);
    }
}

void MenuManager::OpenMenu(Menu<>* menu) {
    if (!menu || !menu->IsAlive()) {
        GetHost().Log().Warning("MenuManager: OpenMenu was given no menu; nothing changes");
        return;
    }
    if (_activeMenu.Get() == menu) return;
    // Close listeners may open menus of their own: close those too, a bounded
    // number of times, so that listeners which keep reopening cannot hang the
    // game.
    for (int round = 0; _activeMenu && _activeMenu.Get() != menu; ++round) {
        if (round == kMaxCloseRounds) {
            GetHost().Log().Warning("MenuManager: close listeners kept opening menus; " +
                                       _activeMenu->ObjectName() + " stays open instead of " + menu->ObjectName());
            return;
        }
        CloseActiveMenu();
    }
    if (_activeMenu.Get() == menu) return;  // a close listener opened it
    _activeMenu = menu;
    menu->GetSceneObject().SetActive(true);
    menu->OnOpen();
}

void MenuManager::CloseMenu(Menu<>* /*menu*/) {
    if (_activeMenu) CloseActiveMenu();
    else _activeMenu.Reset();  // a dead menu is no longer open
}

void MenuManager::CloseActiveMenu() {
    Menu<>& menu = *_activeMenu;
    menu.GetSceneObject().SetActive(false);
    // Forgotten before its listeners run, so that they see no open menu and
    // may open one (which then stays the open menu).
    _activeMenu.Reset();
    menu.OnClose();
}

}  // namespace Lumfield::Ostrel::Common::MenuManagement

