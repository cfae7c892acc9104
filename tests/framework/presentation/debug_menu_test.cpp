/*
 * Drives the debug menu by simulated input: taps reach the secret corner trigger, the trigger
 * creates the menu, and taps on its widgets load levels, switch canvases or erase preferences. The
 * fixture writes a small game to a temporary folder; each test then starts a host that mounts it,
 * boots the modules, subscribes the listeners and creates the trigger, in that order. Time passes
 * only when a test runs frames, so tap timing is repeatable. Menu events go through one global
 * pointer to the running fixture's list, which must outlive the host.
 */
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "framework/core/bootstrapper.h"
#include "framework/core/event_bus.h"
#include "framework/levels/prefab_level_loader.h"
#include "framework/presentation/debug_menu.h"
#include "framework/presentation/debug_menu_events.h"
#include "framework/presentation/debug_menu_secret_trigger.h"
#include "host/host.h"
#include "host/ui/button.h"
#include "host/ui/canvas.h"
#include "host/ui/dropdown.h"
#include "host/ui/rect_transform.h"
#include "support/quiet_host.h"
#include "support/temp_dir.h"

namespace {

using namespace Lumfield::Ostrel::Common;
using LevelManagement::Loaders::PrefabLevelLoader;
using testing_support::TempDir;

constexpr float kFrame = 0.1f;
constexpr int kLevelCount = 12;
const char* kLastKey = "Lumfield.Ostrel.Common__LastSuccessfulLevelIndex";

// Without NC_SOURCE_DIR the path is relative, so the shipped templates are found only when the
// tests run from the source root.
std::filesystem::path ShippedAssets() {
    const char* source = std::getenv("NC_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "assets";
}

// Who heard the menu open and close, in order.
std::vector<std::string>* g_menuEvents = nullptr;
// Both listeners are bound without an object, so g_menuEvents must be set whenever a menu event
// can fire. The text with a question mark records an event that carries no menu, which fails the
// exact comparisons in the tests.
void OnOpened(host::Object*, DebugMenuOpenedEvent e) { g_menuEvents->push_back(e.DebugMenu() ? "opened" : "opened?"); }
void OnClosed(host::Object*, DebugMenuClosedEvent e) { g_menuEvents->push_back(e.DebugMenu() ? "closed" : "closed?"); }

// An asset folder with the level services and 12 level templates, the
// shipped trigger and menu templates, and a development build on a real
// preference file.
class DebugMenuTest : public ::testing::Test {
protected:
    DebugMenuTest() {
        g_menuEvents = &menuEvents_;
        std::vector<std::string> levels;
        for (int i = 0; i < kLevelCount; ++i) {
            // Doubled braces are fmt's escape for single ones. Levels count from 0, so the files
            // run from Level0 to Level11 while the menu lists 1 to 12.
            Write(fmt::format("Levels/Level{}.json", i),
                  fmt::format(R"({{"kind": "Template", "root": {{"name": "Level{}", "tag": "Level"}}}})", i));
            levels.push_back(fmt::format(R"({{"prefab": "Levels/Level{}", "levelType": "Normal"}})", i));
        }
        Write("Modules/EventBus.json", R"({"kind": "EventBusConfigModule", "LogEmit": false})");
        Write("Modules/Locator.json", R"({"kind": "LevelServiceLocator"})");
        Write("Modules/Database.json",
              fmt::format(R"({{"kind": "PrefabLevelDatabase", "levels": [{}]}})", fmt::join(levels, ", ")));
        Write("Modules/Loader.json", R"({"kind": "PrefabLevelLoader", "LevelLoadMethodAfterCompletion": "Linear"})");
        Write("Modules/Progression.json", R"({"kind": "ProgressionManager"})");
        Write("Resources/ModuleRegistry.json", R"({"kind": "ModuleRegistry", "modules": ["Modules/EventBus",
            "Modules/Locator", "Modules/Database", "Modules/Loader", "Modules/Progression"]})");
        // copy_file does not create directories; Resources exists because ModuleRegistry.json was
        // written into it first.
        for (const char* resource : {"DebugMenu.json", "DebugMenuSecretTrigger.json"})
            std::filesystem::copy_file(ShippedAssets() / "Resources" / resource, folder_ / "Resources" / resource);
    }
    ~DebugMenuTest() override {
        // The host goes first: a menu event sent during its teardown would still write through
        // g_menuEvents.
        host_.reset();
        g_menuEvents = nullptr;
    }

    void Write(const std::string& path, const std::string& text) { TempDir::WriteFile(folder_ / path, text); }

    // Boots a development build and creates the trigger as start-up does.
    void Start(bool developmentBuild = true, bool authoringTool = false) {
        host::HostOptions options = testing_support::QuietOptions(temp_ / "preferences.json");
        options.developmentBuild = developmentBuild;
        options.authoringTool = authoringTool;
        // make_unique builds the new host before the assignment destroys the old one, so tests
        // that start a second host call host_.reset() first to keep the two from overlapping.
        host_ = std::make_unique<host::Host>(std::move(options));
        log_ = host_->Log().StartCapture();
        // The mount has to precede the boot and the trigger's creation, which look up their
        // resources in this folder.
        host_->Assets().Mount(folder_);
        ModuleManagement::Bootstrapper::Bootstrap();
        EventBus::EventBus<DebugMenuOpenedEvent>::AddListener(EventBus::MakeListener<&OnOpened>());
        EventBus::EventBus<DebugMenuClosedEvent>::AddListener(EventBus::MakeListener<&OnClosed>());
        // Null in a build that is neither development nor authoring, and when the resource is
        // missing. Trigger() dereferences it unchecked.
        triggerObject_ = DebugMenuSecretTrigger::CreateAtStartup(*host_);
    }

    host::Host& Host() { return *host_; }
    void Frames(int count) { host_->RunFrames(count, kFrame); }

    // One frame with a press and release at `position` (pixels, origin bottom-left).
    void Tap(host::Vec2 position) {
        host_->Input().PressPointer(0, position);
        host_->Input().ReleasePointer(0, position);
        host_->RunFrame(kFrame);
    }
    host::Vec2 TopLeft() const { return {10.0f, 1270.0f}; }
    // Taps the corner at the given times (seconds from now, on frame
    // boundaries), with empty frames between.
    void TapAt(const std::vector<float>& times) {
        int frame = 0;
        for (float time : times) {
            // Adding 0.5 before truncating rounds to the nearest frame, so a quotient such as
            // 3.9999 still gives 4.
            const int target = static_cast<int>(time / kFrame + 0.5f);
            for (; frame < target; ++frame) host_->RunFrame(kFrame);
            Tap(TopLeft());
            // Tap ran a frame itself, so it is counted here. For 0.0 and 0.4 the first tap uses
            // frame 0, three empty frames follow, and the second lands on frame 4. Times must
            // ascend by at least one frame, or later taps slip.
            ++frame;
        }
    }
    void OpenMenu() {
        TapAt({0.0f, 0.1f, 0.2f, 0.3f, 0.4f});
        Frames(1);  // the menu starts (fills its list) in the next frame
    }

    DebugMenuSecretTrigger& Trigger() { return *triggerObject_->GetComponent<DebugMenuSecretTrigger>(); }
    DebugMenu* Menu() { return host_->FindComponent<DebugMenu>(); }
    std::size_t MenuCount() { return host_->FindComponents<DebugMenu>().size(); }
    // Finds the dropdown by type and dereferences the result, so a menu that has one must be open.
    host::Dropdown& LevelList() { return *host_->FindComponent<host::Dropdown>(); }

    // Clicks the centre of a widget of the open menu, named by its object.
    void Click(const std::string& widget) {
        host::Transform* found = Menu()->GetTransform().Find(widget);
        // A failed ASSERT leaves only this helper; the calling test carries on without the click.
        ASSERT_NE(found, nullptr) << widget;
        const host::Rect rect = found->Owner().GetComponent<host::RectTransform>()->ScreenRect();
        Tap((rect.min + rect.max) * 0.5f);
    }
    void ChooseLevelOption(int index) {
        Click("Levels");
        // The first click unfolds the list and runs a frame, so the row's rectangle is asked for
        // only afterwards.
        const host::Rect row = LevelList().OptionRect(index);
        Tap((row.min + row.max) * 0.5f);
    }
    PrefabLevelLoader& Loader() { return PrefabLevelLoader::Instance(); }
    void Settle() {
        // Gives up after 20 frames without failing, so a stuck load shows in the caller's next
        // expectation instead of hanging the run.
        for (int i = 0; i < 20 && Loader().IsLoading(); ++i) Frames(1);
    }
    std::vector<std::string> LiveLevels() {
        std::vector<std::string> names;
        for (host::SceneObject* object : host_->FindAllWithTag("Level")) names.push_back(object->Name());
        return names;
    }
    std::vector<std::string> Warnings() const { return log_->Texts(host::LogLevel::Warning); }
    std::vector<std::string> Errors() const { return log_->Texts(host::LogLevel::Error); }

    TempDir temp_;
    std::filesystem::path folder_ = temp_ / "assets";
    std::vector<std::string> menuEvents_;
    std::unique_ptr<host::Host> host_;
    std::shared_ptr<host::LogCapture> log_;
    host::SceneObject* triggerObject_ = nullptr;
};

using Texts = std::vector<std::string>;

TEST_F(DebugMenuTest, TheTriggerExistsInDevelopmentBuildsAndTheAuthoringToolOnly) {
    struct Case {
        bool development, authoring, created;
    } cases[] = {{true, false, true}, {false, true, true}, {false, false, false}};
    for (const Case& c : cases) {
        host_.reset();
        Start(c.development, c.authoring);
        EXPECT_EQ(triggerObject_ != nullptr, c.created) << c.development << c.authoring;
        if (triggerObject_) {
            EXPECT_TRUE(triggerObject_->GetScene().IsPersistent());
        }
    }
}

TEST_F(DebugMenuTest, FiveTapsNearTheCornerWithinTheWindowOpenTheMenu) {
    // In the second case the fifth tap comes at 2.5 s: the tap at 0 is more than 2 s old and
    // dropped, while the one at 0.6 is 1.9 s old and stays, which leaves four. Opening the menu
    // empties the timers, hence 0 in the first case.
    struct Case {
        const char* what;
        std::vector<float> times;
        std::size_t menus;
        std::size_t counted;  // taps still counted afterwards
    } cases[] = {
        {"five taps within 2 s", {0.0f, 0.4f, 0.8f, 1.2f, 1.6f}, 1, 0},
        {"the first expired when the fifth lands", {0.0f, 0.6f, 1.0f, 1.5f, 2.5f}, 0, 4},
        {"four taps", {0.0f, 0.1f, 0.2f, 0.3f}, 0, 4},
    };
    for (const Case& c : cases) {
        host_.reset();
        Start();
        TapAt(c.times);
        EXPECT_EQ(MenuCount(), c.menus) << c.what;
        EXPECT_EQ(Trigger().ClickTimers().size(), c.counted) << c.what;
    }
}

TEST_F(DebugMenuTest, OnlyTapsStrictlyInsideTheRadiusOfTheChosenCornerCount) {
    Start();
    // The offsets 60 and 80 give a distance of exactly 100, which is not inside; 60 and 79 give
    // about 99.2, which is.
    Tap({60.0f, 1280.0f - 80.0f});  // exactly 100 px from the top-left corner
    Tap({700.0f, 1270.0f});         // another corner
    Tap({360.0f, 640.0f});          // the middle
    EXPECT_TRUE(Trigger().ClickTimers().empty());
    Tap({60.0f, 1280.0f - 79.0f});  // just inside
    EXPECT_EQ(Trigger().ClickTimers().size(), 1u);
    Tap({360.0f, 640.0f});  // a tap elsewhere does not reset the count
    EXPECT_EQ(Trigger().ClickTimers().size(), 1u);

    // Each pivot names its corner; a value outside the four counts as TopLeft.
    struct Case {
        DebugMenuSecretTrigger::Pivot pivot;
        host::Vec2 corner;
    } cases[] = {{DebugMenuSecretTrigger::Pivot::TopRight, {720, 1280}},
                 {DebugMenuSecretTrigger::Pivot::BottomLeft, {0, 0}},
                 {DebugMenuSecretTrigger::Pivot::BottomRight, {720, 0}},
                 {static_cast<DebugMenuSecretTrigger::Pivot>(9), {0, 1280}}};
    for (const Case& c : cases) {
        host::SceneObject& object = Host().CreateObject("Trigger");
        auto& trigger = object.AddComponent<DebugMenuSecretTrigger>(c.pivot, 50.0f, 3, 1.0f);
        // Moves 20 px inwards on both axes, about 28 px from the corner and within the radius of
        // 50. For TopRight the tap is at (700, 1260).
        Tap(c.corner + host::Vec2(c.corner.x > 0 ? -20.0f : 20.0f, c.corner.y > 0 ? -20.0f : 20.0f));
        EXPECT_EQ(trigger.ClickTimers().size(), 1u) << static_cast<int>(c.pivot);
        Host().DestroyImmediate(object);
    }
}

// A count below 1 is an authoring error: it is reported, and no number of
// taps reaches it.
TEST_F(DebugMenuTest, AClickCountBelowOneIsReportedAndNeverReached) {
    Start();
    host::SceneObject& object = Host().CreateObject("Trigger");
    auto& trigger = object.AddComponent<DebugMenuSecretTrigger>(DebugMenuSecretTrigger::Pivot::BottomLeft, 50.0f, 0, 5.0f);
    EXPECT_EQ(Errors(), Texts{"DebugMenuSecretTrigger: clickCount must be at least 1 (it is 0); these taps never open "
                              "the debug menu"});
    // Six taps take 0.6 s of the 5 s window, so none expires and all stay counted. The shipped
    // trigger watches the top-left corner and ignores them.
    for (int i = 0; i < 6; ++i) Tap({10.0f, 10.0f});
    EXPECT_EQ(MenuCount(), 0u);
    EXPECT_EQ(trigger.ClickTimers().size(), 6u);
}

TEST_F(DebugMenuTest, TheMenuPausesTheGameAndTapsAreIgnoredWhileItIsOpen) {
    Start();
    // A scale other than the default 1 shows that closing restores the earlier value and not a
    // fixed one.
    Host().Time().SetTimeScale(0.5f);
    OpenMenu();
    EXPECT_EQ(menuEvents_, Texts{"opened"});
    EXPECT_EQ(Host().Time().TimeScale(), 0.0f);
    EXPECT_FALSE(Trigger().Enabled());

    // The corner does nothing now, even ten times over.
    TapAt({0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f});
    EXPECT_EQ(MenuCount(), 1u);
    EXPECT_TRUE(Trigger().ClickTimers().empty());

    Click("Close");
    EXPECT_EQ(MenuCount(), 0u);
    EXPECT_EQ(menuEvents_, (Texts{"opened", "closed"}));
    EXPECT_EQ(Host().Time().TimeScale(), 0.5f);
    EXPECT_TRUE(Trigger().Enabled());
    OpenMenu();
    EXPECT_EQ(MenuCount(), 1u);
}

TEST_F(DebugMenuTest, ASceneLoadTakesTheMenuButNotTheTrigger) {
    Start();
    Host().Scenes().SetBuildList({{0, "Scenes/Empty"}});
    Host().Scenes().RegisterContent("Scenes/Empty", [](host::Host&, host::Scene&) {});
    OpenMenu();
    (void)Host().Scenes().LoadSceneAsync(0);
    // The load takes effect in this frame. The menu goes without its Close button being used, and
    // the pause and the disabled trigger must still be undone.
    Frames(1);
    EXPECT_EQ(MenuCount(), 0u);
    EXPECT_EQ(Host().Time().TimeScale(), 1.0f);
    ASSERT_TRUE(host::Ref<host::SceneObject>(triggerObject_));
    EXPECT_TRUE(Trigger().Enabled());
}

TEST_F(DebugMenuTest, ListsTheLevelsAndLoadsTheChosenOne) {
    Start();
    Loader().LoadFirstLevel();
    Settle();
    OpenMenu();
    const Texts expected{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
    EXPECT_EQ(LevelList().Options(), expected);

    // Options are numbered from 1 and levels from 0: row 2 reads "3" and loads level index 2.
    ChooseLevelOption(2);
    EXPECT_EQ(LevelList().Value(), 2);
    Click("LoadLevel");
    Settle();
    EXPECT_EQ(Loader().CurrentLevelIndex(), 2);
    EXPECT_EQ(LiveLevels(), Texts{"Level2"});
}

TEST_F(DebugMenuTest, ALevelOptionThatIsNotANumberLoadsNothing) {
    Start();
    Loader().LoadFirstLevel();
    Settle();
    OpenMenu();
    // The last text is a number, but too large for 32 bits. Each refusal leaves level 0 current
    // and adds its own warning.
    for (const char* text : {"three", "", "4x", "99999999999"}) {
        LevelList().SetOptions({text});
        Click("LoadLevel");
        Settle();
        EXPECT_EQ(Loader().CurrentLevelIndex(), 0) << text;
        ASSERT_FALSE(Warnings().empty());
        EXPECT_EQ(Warnings().back(), fmt::format("DebugMenu: the selected level option '{}' is not a decimal whole "
                                                 "number; no level is loaded",
                                                 text));
    }
    // Surrounding spaces and a plus sign are accepted: the text gives 5, which is level index 4.
    LevelList().SetOptions({" +5 "});
    Click("LoadLevel");
    Settle();
    EXPECT_EQ(Loader().CurrentLevelIndex(), 4);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(DebugMenuTest, NextLevelRecordsTheWinFirstAndReloadKeepsTheLevel) {
    Start();
    Loader().LoadFirstLevel();
    Settle();
    OpenMenu();
    Click("NextLevel");
    // Checked before Settle, because the win on level 0 must be stored without waiting for the
    // next load to finish. The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(Host().Preferences().GetInt(kLastKey, -1), 0);
    // The load has to finish although the open menu holds the time scale at 0.
    Settle();
    EXPECT_EQ(LiveLevels(), Texts{"Level1"});
    Click("Reload");
    Settle();
    EXPECT_EQ(LiveLevels(), Texts{"Level1"});
    EXPECT_EQ(Loader().CurrentLevelIndex(), 1);
}

TEST_F(DebugMenuTest, ToggleUIFlipsEveryOtherCanvasOnActiveObjectsAndRemembersItsState) {
    Start();
    host::Canvas& game = Host().CreateObject("GameUI").AddComponent<host::Canvas>();
    host::Canvas& off = Host().CreateObject("Disabled").AddComponent<host::Canvas>();
    // A canvas that starts disabled tells assigning one common state from inverting each canvas:
    // it stays off after the first switch and is on after the second.
    off.SetEnabled(false);
    host::SceneObject& hidden = Host().CreateObject("Hidden");
    host::Canvas& inactive = hidden.AddComponent<host::Canvas>();
    hidden.SetActive(false);
    OpenMenu();
    host::Canvas& own = *Menu()->GetComponent<host::Canvas>();

    Click("ToggleUI");
    EXPECT_FALSE(DebugMenu::UIEnabled());
    EXPECT_FALSE(game.Enabled());
    EXPECT_FALSE(off.Enabled());
    EXPECT_TRUE(own.Enabled());
    EXPECT_TRUE(inactive.Enabled());  // not on an active object
    Click("ToggleUI");
    EXPECT_TRUE(game.Enabled());
    EXPECT_TRUE(off.Enabled());
    EXPECT_TRUE(own.Enabled());

    // The switch outlives the menu: closing restores nothing, and a later
    // menu flips from the remembered state.
    Click("ToggleUI");
    Click("Close");
    EXPECT_FALSE(game.Enabled());
    OpenMenu();
    // The static state is still false from the closed menu, so this single click turns the
    // canvases on.
    Click("ToggleUI");
    EXPECT_TRUE(DebugMenu::UIEnabled());
    EXPECT_TRUE(game.Enabled());
}

TEST_F(DebugMenuTest, DeleteSavesWipesTheStoredProgress) {
    Start();
    Loader().LoadFirstLevel();
    Settle();
    OpenMenu();
    Click("NextLevel");
    Settle();
    // This entry is not level progress, so an empty store afterwards shows that the wipe covers
    // all preferences.
    Host().Preferences().SetString("Settings.Volume", "loud");
    Frames(1);
    ASSERT_GE(Host().Preferences().Size(), 3u);
    Click("DeleteSaves");
    EXPECT_EQ(Host().Preferences().Size(), 0u);
    host_.reset();  // committed at exit
    host::Host reader(testing_support::QuietOptions(temp_ / "preferences.json"));
    EXPECT_EQ(reader.Preferences().Size(), 0u);
}

TEST_F(DebugMenuTest, AMissingTriggerOrMenuResourceIsReported) {
    std::filesystem::remove(folder_ / "Resources/DebugMenuSecretTrigger.json");
    Start();
    EXPECT_EQ(triggerObject_, nullptr);
    EXPECT_EQ(Warnings(), Texts{"DebugMenuSecretTrigger: no \"DebugMenuSecretTrigger\" resource was found; the debug "
                                "menu cannot be opened"});

    // The folder is already mounted, yet the lookup must miss the file, so a resource's presence
    // is not settled at mounting time.
    std::filesystem::remove(folder_ / "Resources/DebugMenu.json");
    Host().CreateObject("Trigger").AddComponent<DebugMenuSecretTrigger>(DebugMenuSecretTrigger::Pivot::TopLeft, 100.0f,
                                                                        1, 1.0f);
    Tap(TopLeft());
    EXPECT_EQ(Errors(), Texts{"DebugMenuSecretTrigger: no \"DebugMenu\" resource was found; the debug menu cannot open"});
}

TEST_F(DebugMenuTest, AnOverrideMenuTakesThePlaceOfTheDefaultOne) {
    // The default DebugMenu resource is still in the folder, so the override has to win by
    // preference and not by being alone.
    Write("Resources/DebugMenuOverride.json", R"({"kind": "Template", "root": {"name": "ProjectMenu",
        "components": [{"kind": "Canvas"}, {"kind": "DebugMenu"}]}})");
    Start();
    OpenMenu();
    ASSERT_EQ(MenuCount(), 1u);
    EXPECT_EQ(Menu()->ObjectName(), "ProjectMenu");
    EXPECT_EQ(Host().Time().TimeScale(), 1.0f);  // this one does not pause
}

}  // namespace
