/*
 * Checks that the manager keeps at most one of its menus open and that activation steps and events
 * arrive in a fixed order. The test menus are inactive objects that write both to a shared
 * journal; a manager created over three of them hides them all and may open one. Requests go
 * through a menu type's static calls or straight to the manager, and the tests compare the
 * journal, the active objects and the manager's active menu. The menus have to be made before the
 * manager that lists them.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../framework_fixture.h"
#include "framework/core/ostrel_exception.h"
#include "framework/presentation/menu.h"
#include "framework/presentation/menu_manager.h"
#include "host/assets/template.h"
#include "support/recording_component.h"
#include "support/temp_dir.h"

namespace {

using namespace Lumfield::Ostrel::Common::MenuManagement;
using Lumfield::Ostrel::Common::Core::OstrelCommonException;
using framework_testing::FrameworkTest;
using testing_support::RecordingComponent;

// Only this menu has a type description, because the authored template names it by kind; the other
// two are added in code.
struct MainMenu final : Menu<MainMenu> {
    static const host::TypeDescription& Describe() {
        static const host::TypeDescription type = host::DescribeType<MainMenu>("TestMainMenu").Base<Menu<MainMenu>>().Build();
        return type;
    }
};
struct SettingsMenu final : Menu<SettingsMenu> {};
struct CreditsMenu final : Menu<CreditsMenu> {};

// Outlives the host, whose shutdown still writes destruction steps into it.
struct JournalHolder {
    testing_support::RecordingComponent::Journal journal_;
};

// JournalHolder is the first base, so it is built before FrameworkTest and destroyed after it.
class MenuManagerTest : protected JournalHolder, public FrameworkTest {
protected:
    // A menu object (inactive, as authored menus wait for the manager) whose
    // activation and events go to the journal under `label`.
    template <class T>
    T& MakeMenu(const std::string& label) {
        host::SceneObject& object = Host().CreateObject(label);
        // Deactivated before any component is added, so that nothing is enabled until the menu is
        // opened.
        object.SetActive(false);
        object.AddComponent<RecordingComponent>(journal_, label);
        T& menu = object.AddComponent<T>();
        // The label is captured by copy because the listener outlives this call. Added here, it
        // runs before listeners a test adds later, so a menu's own event line precedes whatever
        // those trigger.
        menu.OpenEvent().AddListener([this, label](T*) { journal_.push_back(label + ".Open"); });
        menu.CloseEvent().AddListener([this, label](T*) { journal_.push_back(label + ".Close"); });
        return menu;
    }
    void MakeThree() {
        main_ = &MakeMenu<MainMenu>("Main");
        settings_ = &MakeMenu<SettingsMenu>("Settings");
        credits_ = &MakeMenu<CreditsMenu>("Credits");
    }
    MenuManager& MakeManager(bool hasInitialMenu, int initialMenuIndex) {
        // MakeThree must run first, or the list holds null references. Index 0 is Main, 1 Settings
        // and 2 Credits. The manager does its work within AddComponent; tests check the result
        // without running a frame.
        return Host().CreateObject("Menus").AddComponent<MenuManager>(
            std::vector<host::Ref<Menu<>>>{main_, settings_, credits_}, hasInitialMenu, initialMenuIndex);
    }
    std::vector<std::string> Active() const {
        std::vector<std::string> out;
        for (Menu<>* menu : std::vector<Menu<>*>{main_, settings_, credits_})
            if (menu->GetSceneObject().ActiveSelf()) out.push_back(menu->ObjectName());
        return out;
    }

    MainMenu* main_ = nullptr;
    SettingsMenu* settings_ = nullptr;
    CreditsMenu* credits_ = nullptr;
};

using Journal = std::vector<std::string>;

TEST_F(MenuManagerTest, OpensTheInitialMenuAfterHidingEveryMenu) {
    MakeThree();
    MakeManager(true, 1);
    EXPECT_EQ(Active(), std::vector<std::string>{"Settings"});
    EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "Settings.Open"), 1);
    EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "Main.Open"), 0);
    // Every menu was created (and registered) during the manager's creation.
    EXPECT_EQ(MainMenu::Instance(), main_);
    EXPECT_EQ(CreditsMenu::Instance(), credits_);
    EXPECT_EQ(MenuManager::Instance()->ActiveMenu(), settings_);
}

TEST_F(MenuManagerTest, WithoutAnInitialMenuOrWithOneOutsideTheListNoneOpens) {
    // The list has three menus, so 3 is one past its end and -1 lies before its start; 1 is valid
    // but switched off by the flag.
    for (const auto& [hasInitial, index] : std::vector<std::pair<bool, int>>{{false, 1}, {true, 3}, {true, -1}}) {
        // The rounds share one host, where the earlier manager and menus still exist. Without this
        // reset the next manager would be a duplicate, and no menu would open for the wrong
        // reason.
        Lumfield::Ostrel::Common::Core::ResetAllStaticState();
        journal_.clear();
        MakeThree();
        MenuManager& manager = MakeManager(hasInitial, index);
        EXPECT_TRUE(Active().empty()) << hasInitial << " " << index;
        EXPECT_EQ(manager.ActiveMenu(), nullptr);
        EXPECT_EQ(std::count_if(journal_.begin(), journal_.end(),
                                [](const std::string& line) { return line.ends_with(".Open"); }),
                  0);
    }
}

TEST_F(MenuManagerTest, SwitchingClosesTheOpenMenuFirst) {
    MakeThree();
    MakeManager(true, 1);
    journal_.clear();

    MainMenu::Open();
    // The old menu is closed completely before the new one is touched. Each object changes state
    // before its event fires, so a close listener already finds its menu inactive.
    EXPECT_EQ(journal_, (Journal{"Settings.OnDisable", "Settings.Close", "Main.OnEnable", "Main.Open"}));
    EXPECT_EQ(Active(), std::vector<std::string>{"Main"});

    journal_.clear();
    MainMenu::Open();  // already open
    MenuManager::Instance()->OpenMenu(main_);
    EXPECT_TRUE(journal_.empty());

    // Closing through any menu type closes whichever menu is open.
    CreditsMenu::Close();
    EXPECT_EQ(journal_, (Journal{"Main.OnDisable", "Main.Close"}));
    EXPECT_TRUE(Active().empty());
    journal_.clear();
    SettingsMenu::Close();  // nothing open: nothing happens
    EXPECT_TRUE(journal_.empty());
}

// Listeners that call back into the manager: each case ends with exactly one
// open menu, the manager agreeing with the objects, and every event once.
TEST_F(MenuManagerTest, ListenersMayOpenMenusFromTheManagersOwnEvents) {
    MakeThree();
    MenuManager& manager = MakeManager(true, 1);  // Settings open

    // Closing Settings opens Main from its close listener: Main stays open.
    const auto toMain = settings_->CloseEvent().AddListener([](SettingsMenu*) { MainMenu::Open(); });
    journal_.clear();
    SettingsMenu::Close();
    // Settings closes only once, so the nested Open must no longer see it as the open menu, and
    // the outer Close must not clear Main when it resumes.
    EXPECT_EQ(journal_, (Journal{"Settings.OnDisable", "Settings.Close", "Main.OnEnable", "Main.Open"}));
    EXPECT_EQ(Active(), std::vector<std::string>{"Main"});
    EXPECT_EQ(manager.ActiveMenu(), main_);

    // Opening Credits while Settings' close listener opens Main: the request
    // being carried out wins, and Main is closed again.
    SettingsMenu::Open();
    journal_.clear();
    CreditsMenu::Open();
    // The outer request closes Settings, finds that the listener has opened Main, closes that too,
    // and only then opens Credits.
    EXPECT_EQ(journal_, (Journal{"Settings.OnDisable", "Settings.Close", "Main.OnEnable", "Main.Open", "Main.OnDisable",
                                 "Main.Close", "Credits.OnEnable", "Credits.Open"}));
    EXPECT_EQ(Active(), std::vector<std::string>{"Credits"});
    EXPECT_EQ(manager.ActiveMenu(), credits_);
    settings_->CloseEvent().RemoveListener(toMain);

    // An open listener that opens another menu: the later request wins.
    main_->OpenEvent().AddListener([](MainMenu*) { SettingsMenu::Open(); });
    journal_.clear();
    MainMenu::Open();
    // Main is fully open, with its event under way, when the nested request closes it; the outer
    // call must not make Main active again on its return.
    EXPECT_EQ(journal_, (Journal{"Credits.OnDisable", "Credits.Close", "Main.OnEnable", "Main.Open", "Main.OnDisable",
                                 "Main.Close", "Settings.OnEnable", "Settings.Open"}));
    EXPECT_EQ(Active(), std::vector<std::string>{"Settings"});
    EXPECT_EQ(manager.ActiveMenu(), settings_);
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
}

TEST_F(MenuManagerTest, CloseListenersThatKeepReopeningCannotHangTheGame) {
    MakeThree();
    MenuManager& manager = MakeManager(true, 0);  // Main open
    main_->CloseEvent().AddListener([](MainMenu*) { MainMenu::Open(); });
    // Each time this request closes Main, the listener opens it again. The manager must stop after
    // a limited number of tries, keep Main and warn once; looping until nothing is open would
    // never end.
    SettingsMenu::Open();
    EXPECT_EQ(manager.ActiveMenu(), main_);
    EXPECT_EQ(Active(), std::vector<std::string>{"Main"});
    EXPECT_EQ(Warnings(),
              std::vector<std::string>{"MenuManager: close listeners kept opening menus; Main stays open instead of Settings"});
}

TEST_F(MenuManagerTest, DuplicatesDestroyThemselvesAndTheFirstStaysInCharge) {
    MakeThree();
    MenuManager& first = MakeManager(false, 0);
    // A Ref turns false once its object is destroyed, which must have happened by the end of the
    // next frame.
    const host::Ref<MenuManager> second = &MakeManager(true, 2);
    const host::Ref<SettingsMenu> extra = &Host().CreateObject("Extra").AddComponent<SettingsMenu>();
    Host().RunFrame(0.1f);
    EXPECT_FALSE(second);
    EXPECT_FALSE(extra);
    EXPECT_TRUE(Active().empty());  // the duplicate manager opened nothing
    EXPECT_EQ(MenuManager::Instance(), &first);
    EXPECT_EQ(SettingsMenu::Instance(), settings_);

    // A menu that is not listed still opens.
    CreditsMenu& unlisted = MakeMenu<CreditsMenu>("Unlisted");
    first.OpenMenu(&unlisted);
    EXPECT_TRUE(unlisted.GetSceneObject().ActiveSelf());
}

TEST_F(MenuManagerTest, WithoutAManagerCloseDoesNothingAndOpenSaysWhatIsMissing) {
    MakeThree();
    EXPECT_NO_THROW(MainMenu::Close());
    const std::string message = framework_testing::MessageOf<OstrelCommonException>([] { MainMenu::Open(); });
    EXPECT_EQ(message, "Menu<MainMenu>.Open: no MenuManager is loaded! Add a MenuManager to the scene.");
    // The failed Open must not have activated Main on its way to the exception.
    EXPECT_TRUE(journal_.empty());

    // The registered instance and the manager are found again after they go.
    MakeManager(false, 0);
    ASSERT_NE(MenuManager::Instance(), nullptr);
    Host().DestroyImmediate(MenuManager::Instance()->GetSceneObject());
    EXPECT_EQ(MenuManager::Instance(), nullptr);
    Host().DestroyImmediate(main_->GetSceneObject());
    EXPECT_EQ(MainMenu::Instance(), nullptr);
}

TEST_F(MenuManagerTest, MenusAndTheirEventsCanBeAuthored) {
    testing_support::TempDir folder;
    // The manager refers to "#main" before that object appears in the file, so references have to
    // be resolved before the manager's creation opens its initial menu.
    testing_support::TempDir::WriteFile(folder / "Menus.json", R"({
      "kind": "Template",
      "root": {"name": "Menus",
        "components": [{"kind": "MenuManager", "menus": ["#main"], "hasInitialMenu": true, "initialMenuIndex": 0}],
        "children": [
          {"name": "Main", "id": "main", "active": false, "components": [
            {"kind": "TestMainMenu", "OpenEvent": [{"target": "#label", "operation": "SetActive", "argument": true}]}]},
          {"name": "Label", "id": "label", "active": false}]}})");
    // The kind "TestMainMenu" must be registered before the template that uses it is instantiated.
    Host().Types().Add(MainMenu::Describe());
    Host().Assets().Mount(folder.Path());
    host::SceneObject& root = Host().Assets().LoadAsset<host::Template>("Menus").Instantiate();
    EXPECT_TRUE(root.GetTransform().Find("Main")->Owner().ActiveSelf());
    EXPECT_TRUE(root.GetTransform().Find("Label")->Owner().ActiveSelf());  // the authored listener ran
}

}  // namespace
