#include "framework/presentation/menu_manager.h"

#include "framework/core/static_state.h"
#include "host/assets/describe.h"
#include "host/host.h"

namespace Lumfield::Ostrel::Common::MenuManagement {

namespace {
host::Ref<MenuManager> _instance;

// How many menus, opened one by another's close listener, one OpenMenu call
// closes before it gives up.
constexpr int kMaxCloseRounds = 16;

// Tests start from a program's first state: no manager registered.
void ResetStaticState() { _instance.Reset(); }

void Register(MenuManager* manager) {
    static const bool resetRegistered = (Core::RegisterStaticStateReset(&ResetStaticState), true);
    (void)resetRegistered;
    _instance = manager;
}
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

MenuManager* MenuManager::Instance() {
    if (MenuManager* registered = _instance.Get()) return registered;
    if (!host::Host::HasCurrent()) return nullptr;
    Register(host::Host::Current().FindComponent<MenuManager>(true));
    return _instance.Get();
}

void MenuManager::OnCreate() {
    if (_instance && _instance.Get() != this) {
        GetHost().Destroy(*this);
        return;
    }
    Register(this);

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
        GetHost().GetLog().Warning("MenuManager: OpenMenu was given no menu; nothing changes");
        return;
    }
    if (_activeMenu.Get() == menu) return;
    // Close listeners may open menus of their own: close those too, a bounded
    // number of times, so that listeners which keep reopening cannot hang the
    // game.
    for (int round = 0; _activeMenu && _activeMenu.Get() != menu; ++round) {
        if (round == kMaxCloseRounds) {
            GetHost().GetLog().Warning("MenuManager: close listeners kept opening menus; " +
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

