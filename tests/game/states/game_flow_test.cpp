// The whole play loop on the headless host with the game's own assets: a copy
// of the shipped asset folder, with the level database pointing at the levels
// under test, boots from its registry and the level loader loads the first
// level. Swipes play it to a win or a loss; the end panel opens through the
// animated menus and its button loads the next level or retries.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/bootstrapper.h"
#include "framework/core/event_bus.h"
#include "framework/core/player_prefs_gateway.h"
#include "framework/levels/i_level_loader.h"
#include "framework/levels/level_completed_event.h"
#include "framework/levels/level_service_locator.h"
#include "framework/levels/progression_manager.h"
#include "framework/state_machine/state_machine.h"
#include "game/gameplay/on_destroy_notifier.h"
#include "game/gameplay/player_presenter.h"
#include "game/menus/animated_menu_manager.h"
#include "game/menus/game_menus.h"
#include "game/panels/tutorial_game_play_panel.h"
#include "game/states/end_game_states.h"
#include "game/states/game_play_state.h"
#include "game/states/tutorial_game_play_state.h"
#include "host/animation/animator.h"
#include "host/host.h"
#include "host/ui/button.h"
#include "host/ui/canvas.h"
#include "host/ui/rect_transform.h"
#include "support/finger.h"
#include "support/quiet_host.h"
#include "support/temp_dir.h"

namespace {

using host::Vec2;
using namespace NumberCubes;
using Lumfield::Ostrel::Common::Core::PlayerPrefsGateway;
using Lumfield::Ostrel::Common::LevelManagement::LevelServiceLocator;
using Lumfield::Ostrel::Common::LevelManagement::Events::LevelCompletedEvent;
using Lumfield::Ostrel::Common::LevelManagement::Loaders::ILevelLoader;
using Lumfield::Ostrel::StateMachine::StateMachine;
using testing_support::TempDir;

// Game time per frame, so limits given in frames can be read as seconds: 600 frames are 10 s.
constexpr float kFrame = 1.0f / 60.0f;

// NC_SOURCE_DIR names the source root when it is set. Otherwise the root is four steps up from
// this source file, past states, game and tests, so moving the file to another depth breaks the
// lookup.
std::filesystem::path ShippedAssets() {
    if (const char* source = std::getenv("NC_SOURCE_DIR")) return std::filesystem::path(source) / "assets";
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "assets";
}

// One row of cubes between walls.
constexpr const char* kThreeOperators = R"({"kind": "Template", "root": {
  "name": "Three",
  "children": [
    {"name": "Board", "id": "board", "board": {"legend": "Board/Legend", "origin": [-3, 0], "rows": [
      "#  #  #  #  #  #  #",
      "#  P1 +1 x2 +3 .  #",
      "#  #  #  #  #  #  #"]}},
    {"include": "Templates/SwipeSurface", "set": {"PlayerPresenter.player": "#board/player"}},
    {"include": "Templates/LevelShell"}
  ]}})";

// The +5 eats the player's 2.
constexpr const char* kLost = R"({"kind": "Template", "root": {
  "name": "Lost",
  "children": [
    {"name": "Board", "id": "board", "board": {"legend": "Board/Legend", "origin": [-3, 0], "rows": [
      "#  #  #  #  #  #",
      "#  P1 +1 +5 .  #",
      "#  #  #  #  #  #"]}},
    {"include": "Templates/SwipeSurface", "set": {"PlayerPresenter.player": "#board/player"}},
    {"include": "Templates/LevelShell"}
  ]}})";

// Every LevelCompletedEvent of the run.
std::vector<LevelCompletedEvent>& Completions() {
    // Lives outside the fixture because the listener is a free function with no way to reach a
    // test object. It therefore outlasts each test and is cleared in the fixture's destructor.
    static std::vector<LevelCompletedEvent> completions;
    return completions;
}
// Bound as a template argument, which calls for a plain function and not a capturing lambda.
void RecordCompletion(host::Object*, LevelCompletedEvent e) { Completions().push_back(e); }

// One entry of the level database: an asset path without its extension, and the level type as the
// database spells it.
struct Level {
    const char* path;
    const char* type;
};

class GameFlowTest : public ::testing::Test {
protected:
    GameFlowTest() {
        std::filesystem::copy(ShippedAssets(), folder_ / "assets", std::filesystem::copy_options::recursive);
        TempDir::WriteFile(folder_ / "assets/Levels/Three.json", kThreeOperators);
        TempDir::WriteFile(folder_ / "assets/Levels/Lost.json", kLost);
        // A tutorial that is won with a cube left (the shipped one eats both).
        std::filesystem::copy_file(ShippedAssets().parent_path() / "tests/game/levels/fixtures/SampleTutorial.json",
                                   folder_ / "assets/Levels/SampleTutorial.json");
    }
    ~GameFlowTest() override {
        host_.reset();
        Completions().clear();
    }

    // Boots the copy with the database listing `levels`, then loads the
    // first level as the game scene does.
    void Start(const std::vector<Level>& levels, std::optional<std::int32_t> storedVirtualIndex = std::nullopt,
               bool completedOnce = false) {
        std::string database = R"({"kind": "PrefabLevelDatabase", "levels": [)";
        for (std::size_t i = 0; i < levels.size(); ++i)
            database += std::string(i ? ", " : "") + R"({"prefab": ")" + levels[i].path + R"(", "levelType": ")" +
                        levels[i].type + R"("})";
        TempDir::WriteFile(folder_ / "assets/Modules/PrefabLevelDatabase.json", database + "]}");

        host_.emplace(testing_support::QuietOptions(folder_ / "preferences.json"));
        log_ = host_->Log().StartCapture();
        host_->Assets().Mount(folder_ / "assets");
        if (storedVirtualIndex)
            host_->Preferences().SetInt("Lumfield.Ostrel.Common__LastSuccessfulVirtualLevelIndex", *storedVirtualIndex);
        if (completedOnce) host_->Preferences().SetInt("Lumfield.Ostrel.Common__DidCompleteAtLeastOnce", 1);
        Lumfield::Ostrel::Common::ModuleManagement::Bootstrapper::Bootstrap();
        using Lumfield::Ostrel::Common::EventBus::EventBus;
        EventBus<LevelCompletedEvent>::AddListener(
            Lumfield::Ostrel::Common::EventBus::EventListener<LevelCompletedEvent>::Bind<&RecordCompletion>());
        Loader().LoadFirstLevel();
        Frame();
    }

    // Replaces the shipped loader's settings (before Start).
    void WriteLoader(const std::string& method, const std::string& table) {
        TempDir::WriteFile(folder_ / "assets/Modules/PrefabLevelLoader.json",
                           R"({"kind": "PrefabLevelLoader", "LevelLoadMethodAfterCompletion": ")" + method +
                               R"(", "RandomIndexArray": [)" + table + "]}");
    }

    // Looked up on each call and not kept; valid only after Bootstrap has run.
    static ILevelLoader& Loader() { return *LevelServiceLocator::Instance().ActiveLoader(); }
    host::Host& Host() { return *host_; }

    void Frame() { host_->RunFrame(kFrame); }
    // Frames until `done` holds; false when it still does not after `limit`.
    bool RunUntil(const std::function<bool()>& done, int limit = 600) {
        // The condition is checked before each frame, so nothing runs if it already holds, and
        // once more after the last frame.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    // Must also find components on inactive objects, since tests read the menus before they open
    // and after they close. Gives nullptr when there is none, and the pointer is good only until
    // the level is replaced.
    template <class T>
    T* Find() {
        return host_->FindComponent<T>(true);
    }
    // Skips roots that are already destroyed but not yet removed. After a retry the old and the
    // new level have the same name, and the live one is wanted.
    host::SceneObject* Root(const std::string& name) {
        const host::Scene& scene = host_->Scenes().ActiveScene();
        for (std::size_t i = 0; i < scene.RootCount(); ++i)
            if (scene.RootAt(i).Name() == name && scene.RootAt(i).IsAlive()) return &scene.RootAt(i);
        return nullptr;
    }
    // Finds an operator cube by kind and cell, such as "Adder (3,1)"; nullptr once it has been
    // eaten.
    host::SceneObject* Cube(const std::string& name) {
        for (host::SceneObject* cube : host_->FindAllWithTag("NumberOperator"))
            if (cube->Name() == name) return cube;
        return nullptr;
    }
    // Asked for anew each time, because every level brings its own machine and a kept reference
    // would not survive a load.
    StateMachine& Machine() { return *Find<StateMachine>(); }

    // A finger's swipe, then frames until the slide is over and the eaten
    // cubes are gone.
    void Swipe(Vec2 direction) {
        testing_support::DragFinger(*host_, direction, kFrame);
        // The presenter may be missing, in which case there is no slide to wait for. Running out
        // of frames is not reported here; it shows in the checks that follow the swipe.
        if (PlayerPresenter* presenter = Find<PlayerPresenter>())
            RunUntil([presenter] { return !presenter->GetInvoker().Executing(); });
        Frame();
    }

    // Frames until the menu takes touches (its entry has ended).
    bool WaitUntilTouchable(const MenuSystem::AnimatedMenu& menu) {
        // A Ref, because the menu can go with its level while frames are run; the wait then ends
        // in false instead of reading a destroyed component.
        const host::Ref<host::TouchRaycaster> raycaster(menu.GetComponent<host::TouchRaycaster>());
        // Covers both halves of the rule: the menu's object is active and its raycaster is
        // switched on.
        return RunUntil([&] { return raycaster && raycaster->IsActiveAndEnabled(); });
    }
    // Taps on the middle of the button: `taps` presses and releases, all
    // routed in one frame.
    void Tap(const host::Button& button, int taps = 1) {
        // Read at the time of the tap from the button's laid-out rectangle, so moving the button
        // in the assets does not break the tests.
        const Vec2 at = button.GetComponent<host::RectTransform>()->ScreenRect().Center();
        for (int i = 0; i < taps; ++i) {
            host_->Input().PressPointer(0, at);
            host_->Input().ReleasePointer(0, at);
        }
        Frame();
    }

    std::vector<std::string> Errors() const { return log_->Texts(host::LogLevel::Error); }
    std::vector<std::string> Warnings() const { return log_->Texts(host::LogLevel::Warning); }
    // The warnings every run shows: the headless screen reports no density.
    static std::vector<std::string> DensityWarning() {
        return {"SwipeInputHandler: the screen reports no usable density (0 dpi); assuming 160 dpi"};
    }

    TempDir folder_;
    std::optional<host::Host> host_;
    std::shared_ptr<host::LogCapture> log_;
};

// Follows a win from first frame to next level. The player goes from 1 to 1 + 1 = 2, then 2 x 2 =
// 4, which is enough to eat the +3, so all three operators fall to one slide.
TEST_F(GameFlowTest, ThreeOperatorsEatenWinTheLevelAndTheSuccessButtonLoadsTheNext) {
    Start({{"Levels/Three", "Normal"}, {"Levels/Lost", "Normal"}});
    GamePlayState& play = *Find<GamePlayState>();
    EXPECT_EQ(Machine().CurrentState(), &play);
    EXPECT_EQ(play.CubeCount(), 3);
    // The entry is waited out so that the play menu is fully open before the swipe.
    ASSERT_TRUE(WaitUntilTouchable(*Find<GamePlayMenu>()));

    // One swipe eats all three; the count goes down with each cube and the
    // verdict comes with the last.
    const Vec2 centre(360.0f, 640.0f);
    // The swipe is made by hand instead of through Swipe(), which would run the slide to its end
    // and hide the counts in between. The finger moves 8 steps of 8 pixels, 64 in all, to the
    // right.
    Host().Input().PressPointer(0, centre);
    Frame();
    for (int step = 1; step <= 8; ++step) {
        Host().Input().MovePointer(0, centre + Vec2(8.0f * static_cast<float>(step), 0.0f));
        Frame();
    }
    Host().Input().ReleasePointer(0, centre + Vec2(64.0f, 0.0f));
    // Takes the count at the release and then adds to the list only when it changes, so the result
    // does not depend on how many frames each cube takes.
    std::vector<std::int32_t> counts{play.CubeCount()};
    for (int i = 0; i < 300 && !play.Finished(); ++i) {
        Frame();
        if (counts.back() != play.CubeCount()) {
            counts.push_back(play.CubeCount());
            // With the last cube the machine moves on in the same step, so the play state is
            // expected only while some are left.
            if (play.CubeCount() > 0) {
                EXPECT_EQ(Machine().CurrentState(), &play) << "no verdict before the last cube";
            }
        }
    }
    // A count that skipped a number would mean two cubes were counted in one frame, or one cube
    // twice.
    EXPECT_EQ(counts, (std::vector<std::int32_t>{3, 2, 1, 0}));
    ASSERT_EQ(Completions().size(), 1u);
    EXPECT_EQ(Completions()[0].LevelIndex(), 0);
    EXPECT_EQ(Completions()[0].VirtualLevelIndex(), 0);
    EXPECT_TRUE(Completions()[0].IsSuccess());
    EXPECT_EQ(Completions()[0].Score(), 0);
    // The win is stored at once, before the player presses the button.
    EXPECT_EQ(PlayerPrefsGateway::LevelManagement::LastSuccessfulLevelIndex().Value(), 0);
    EXPECT_FALSE(Find<PlayerPresenter>()->Enabled()) << "no more swipes";

    // The success state: its panel reads the level number at once; the play
    // menu's outro, then the success menu's delay and entry.
    SuccessState& success = *Find<SuccessState>();
    EXPECT_EQ(Machine().CurrentState(), &success);
    SuccessMenu& menu = *Find<SuccessMenu>();
    SuccessPanelView& panel = *menu.successPanelView;
    EXPECT_EQ(panel.LevelLabel()->Text(), "LVL 1");
    EXPECT_EQ(panel.GetButton()->OnClick().RuntimeListenerCount(), 1u);
    // Only the state that was entered listens to its button; the fail panel's must have no
    // listener.
    EXPECT_EQ(Find<FailMenu>()->failPanelView->GetButton()->OnClick().RuntimeListenerCount(), 0u);
    ASSERT_TRUE(WaitUntilTouchable(menu));
    EXPECT_FALSE(Find<GamePlayMenu>()->GetSceneObject().ActiveSelf());

    // A double tap: the second load is refused while the first runs.
    const host::Ref<host::SceneObject> three(Root("Three"));
    Tap(*panel.GetButton(), 2);
    // The exact list matters: one refusal for the second tap, and no other error from the first.
    EXPECT_EQ(Errors(), std::vector<std::string>{"PrefabLevelLoader (base): Already loading a level! Ignoring load request."});
    ASSERT_TRUE(RunUntil([&] { return !Loader().IsLoading(); }));
    // One more frame lets the old level's objects go and the new level's machine start.
    Frame();
    EXPECT_FALSE(three) << "the won level is replaced";
    ASSERT_NE(Root("Lost"), nullptr);
    EXPECT_EQ(Loader().CurrentLevelIndex(), 1);
    EXPECT_EQ(Loader().VirtualCurrentLevelIndex(), 1);
    // The replaced level's player cube went with it and declared nothing.
    EXPECT_EQ(Completions().size(), 1u);
    EXPECT_EQ(Machine().CurrentState(), Find<GamePlayState>());
    // The other level has two operators, +1 and +5, against the three of the level before, so the
    // count belongs to the new board.
    EXPECT_EQ(Find<GamePlayState>()->CubeCount(), 2);
    EXPECT_EQ(Warnings(), DensityWarning());
}

TEST_F(GameFlowTest, ALostLevelOpensTheFailPanelAndItsButtonRetries) {
    Start({{"Levels/Lost", "Normal"}, {"Levels/Three", "Normal"}});
    const host::Ref<host::SceneObject> lost(Root("Lost"));
    const host::Ref<host::SceneObject> five(Cube("Adder (3,1)"));
    ASSERT_TRUE(five);
    Swipe(Vec2(1.0f, 0.0f));

    ASSERT_EQ(Completions().size(), 1u);
    EXPECT_FALSE(Completions()[0].IsSuccess());
    EXPECT_EQ(Completions()[0].LevelIndex(), 0);
    EXPECT_FALSE(PlayerPrefsGateway::LevelManagement::LastSuccessfulLevelIndex().HasValue()) << "a loss stores nothing";
    EXPECT_EQ(Machine().CurrentState(), Find<FailState>());
    FailMenu& menu = *Find<FailMenu>();
    FailPanelView& panel = *menu.failPanelView;
    EXPECT_EQ(panel.LevelLabel()->Text(), "LVL 1");
    EXPECT_EQ(panel.GetButton()->OnClick().RuntimeListenerCount(), 1u);
    EXPECT_EQ(Find<SuccessMenu>()->successPanelView->GetButton()->OnClick().RuntimeListenerCount(), 0u);
    ASSERT_TRUE(WaitUntilTouchable(menu));

    Tap(*panel.GetButton());
    ASSERT_TRUE(RunUntil([&] { return !Loader().IsLoading(); }));
    Frame();
    EXPECT_FALSE(lost);
    EXPECT_FALSE(five) << "the +5 that won went with its level, its late notice counting nothing";
    ASSERT_NE(Root("Lost"), nullptr) << "the same level again";
    EXPECT_EQ(Loader().CurrentLevelIndex(), 0);
    EXPECT_EQ(Loader().VirtualCurrentLevelIndex(), 0) << "a retry keeps the level number";
    EXPECT_EQ(Completions().size(), 1u);
    EXPECT_EQ(Machine().CurrentState(), Find<GamePlayState>());
    EXPECT_EQ(Find<GamePlayState>()->CubeCount(), 2);

    // The new copy plays (and is lost) like the first.
    Swipe(Vec2(1.0f, 0.0f));
    EXPECT_EQ(Completions().size(), 2u);
    EXPECT_EQ(Machine().CurrentState(), Find<FailState>());
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    // Said once in the run: the new copy's swipe handler does not say it again.
    EXPECT_EQ(Warnings(), DensityWarning());
}

TEST_F(GameFlowTest, TheTutorialHintMovesOnWithTheFirstCubeAndTheSecondCubeWins) {
    // A database with no second level besides its tutorial has none for random mode.
    WriteLoader("Linear", "0");
    Start({{"Levels/SampleTutorial", "Tutorial"}, {"Levels/Three", "Normal"}});
    TutorialGamePlayMenu& menu = *Find<TutorialGamePlayMenu>();
    ASSERT_TRUE(WaitUntilTouchable(menu));
    const host::Animator& finger = *Find<TutorialGamePlayPanel>()->GetSceneObject().GetComponentInChildren<host::Animator>();
    const auto swipeRight = host::Animator::StringToHash("SwipeRight");
    const auto swipeUp = host::Animator::StringToHash("SwipeUp");
    EXPECT_EQ(finger.CurrentStateInfo(0).hash, swipeRight);

    Swipe(Vec2(1.0f, 0.0f));
    EXPECT_FALSE(Cube("Adder (3,1)")) << "the first tutorial cube is eaten";
    EXPECT_EQ(finger.CurrentStateInfo(0).hash, swipeUp);
    EXPECT_EQ(Machine().CurrentState(), Find<TutorialGamePlayState>());
    EXPECT_EQ(Completions().size(), 0u);

    Swipe(Vec2(0.0f, 1.0f));
    ASSERT_EQ(Completions().size(), 1u);
    EXPECT_TRUE(Completions()[0].IsSuccess());
    EXPECT_NE(Cube("Multiplier (1,3)"), nullptr) << "won with a cube left";
    EXPECT_EQ(Machine().CurrentState(), Find<SuccessState>());
    ASSERT_TRUE(WaitUntilTouchable(*Find<SuccessMenu>()));
    EXPECT_EQ(Find<SuccessMenu>()->successPanelView->LevelLabel()->Text(), "LVL 1");
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    EXPECT_EQ(Warnings(), DensityWarning());
}

TEST_F(GameFlowTest, TheTutorialDoesNotWatchThePlayersCubeNorCountsWhenReplaced) {
    // A database with no second level besides its tutorial has none for random mode.
    WriteLoader("Linear", "0");
    Start({{"Levels/SampleTutorial", "Tutorial"}});
    Host().Destroy(*Host().FindWithTag("Player"));
    Frame();
    Frame();
    EXPECT_EQ(Completions().size(), 0u);
    EXPECT_EQ(Machine().CurrentState(), Find<TutorialGamePlayState>());

    // Replaced with both tutorial cubes on the board: their late notices
    // neither move the hint nor win.
    Loader().ReloadCurrentLevel();
    ASSERT_TRUE(RunUntil([&] { return !Loader().IsLoading(); }));
    EXPECT_EQ(Completions().size(), 0u);
    EXPECT_EQ(Machine().CurrentState(), Find<TutorialGamePlayState>());
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// The success panel never leaves the player on it: when the random choice
// finds no level (the table's search runs out on the current one), the game
// moves on in database order.
TEST_F(GameFlowTest, ASuccessPanelWhoseRandomChoiceFailsMovesOnInOrder) {
    std::string table = "0";
    for (int i = 1; i < 599; ++i) table += ", 0";
    WriteLoader("Randomized", table + ", 1");
    Start({{"Levels/Three", "Normal"}, {"Levels/Lost", "Normal"}}, 0, true);
    ASSERT_TRUE(Loader().IsInRandomLevelMode());
    ASSERT_EQ(Loader().CurrentLevelIndex(), 0);
    Swipe(Vec2(1.0f, 0.0f));
    ASSERT_EQ(Completions().size(), 1u);
    SuccessMenu& menu = *Find<SuccessMenu>();
    ASSERT_TRUE(WaitUntilTouchable(menu));
    Tap(*menu.successPanelView->GetButton());
    ASSERT_TRUE(RunUntil([&] { return !Loader().IsLoading(); }));
    Frame();
    EXPECT_EQ(Loader().CurrentLevelIndex(), 1);
    EXPECT_NE(Root("Lost"), nullptr);
    EXPECT_EQ(Errors(), std::vector<std::string>{"SuccessPanelView: LoadNextLevel failed: Possible infinite loop!.\n"
                                                 "Loading the level that follows in the level database instead."});
}

TEST_F(GameFlowTest, ThePanelShowsTheVirtualLevelNumber) {
    // Progress stored with virtual index 40: the next level is number 42.
    Start({{"Levels/Three", "Normal"}}, 40);
    // The stored index is that of the last level won, so play goes on at 40 + 1 = 41, although the
    // database lists a single level. The label counts from one and reads 41 + 1 = 42.
    EXPECT_EQ(Loader().VirtualCurrentLevelIndex(), 41);
    Swipe(Vec2(1.0f, 0.0f));
    EXPECT_EQ(Find<SuccessMenu>()->successPanelView->LevelLabel()->Text(), "LVL 42");
}

// Leaving the state must take its listener off the button and entering it must add exactly one, or
// repeated entries would make one press ask for several loads.
TEST_F(GameFlowTest, AnEndStateHoldsItsButtonsListenerOnlyWhileActive) {
    Start({{"Levels/Three", "Normal"}, {"Levels/Lost", "Normal"}});
    Swipe(Vec2(1.0f, 0.0f));
    SuccessPanelView& panel = *Find<SuccessMenu>()->successPanelView;
    host::HostEvent<>& click = panel.GetButton()->OnClick();
    EXPECT_EQ(click.RuntimeListenerCount(), 1u);

    Machine().SetEnabled(false);  // exits the success state
    EXPECT_EQ(click.RuntimeListenerCount(), 0u);
    // Invoked directly, which needs neither the menu's entry to end nor a tap to be routed.
    click.Invoke();
    EXPECT_FALSE(Loader().IsLoading()) << "a press without the listener loads nothing";
    EXPECT_EQ(Loader().CurrentLevelIndex(), 0);

    Machine().SetEnabled(true);  // enters it again
    EXPECT_EQ(click.RuntimeListenerCount(), 1u);
    // The load is only started here; the check is that the listener is back, so its end is not
    // waited for.
    click.Invoke();
    EXPECT_TRUE(Loader().IsLoading());
}

// The win has already been declared when the player's cube goes. Its destruction, which would lose
// a level still in play, must then change neither the verdict nor the state.
TEST_F(GameFlowTest, AfterAVerdictDestroyingThePlayersCubeDeclaresNothing) {
    Start({{"Levels/Three", "Normal"}, {"Levels/Lost", "Normal"}});
    Swipe(Vec2(1.0f, 0.0f));
    ASSERT_EQ(Completions().size(), 1u);
    Host().Destroy(*Host().FindWithTag("Player"));
    Frame();
    EXPECT_EQ(Completions().size(), 1u);
    EXPECT_EQ(Machine().CurrentState(), Find<SuccessState>());
    EXPECT_EQ(Warnings(), DensityWarning()) << "nothing reached the progression manager";
}

// Destroying the player's cube is what declares a loss, whatever the cause. The three operators
// then go too, which would count down to 0 and declare a win if the finished state still listened.
TEST_F(GameFlowTest, ThePlayersCubeDestroyedBeforeTheLastOperatorLosesAndLaterCubesCountNothing) {
    Start({{"Levels/Three", "Normal"}});
    Host().Destroy(*Host().FindWithTag("Player"));
    Frame();
    // Checked before the operators are destroyed, so the loss is known to come from the player's
    // cube.
    ASSERT_EQ(Completions().size(), 1u);
    EXPECT_FALSE(Completions()[0].IsSuccess());
    for (host::SceneObject* cube : Host().FindAllWithTag("NumberOperator")) Host().Destroy(*cube);
    Frame();
    EXPECT_EQ(Completions().size(), 1u);
    EXPECT_EQ(Machine().CurrentState(), Find<FailState>());
    EXPECT_EQ(Find<GamePlayState>()->CubeCount(), 3) << "not counted after the verdict";
}

TEST_F(GameFlowTest, ALevelReplacedBeforeItsVerdictDeclaresNothing) {
    // As the developer menu does: another load while the level is played.
    // The old cubes, the player's among them, go with their level; the
    // machine has left the play state by then, so nothing counts.
    Start({{"Levels/Three", "Normal"}, {"Levels/Lost", "Normal"}});
    // The level reloads itself under the same name, so only this Ref can show that the old copy is
    // gone.
    const host::Ref<host::SceneObject> first(Root("Three"));
    Loader().ReloadCurrentLevel();
    ASSERT_TRUE(RunUntil([&] { return !Loader().IsLoading(); }));
    Frame();
    EXPECT_FALSE(first);
    EXPECT_EQ(Completions().size(), 0u);
    // The new level must begin with its completion still open, or its own verdict would be turned
    // away.
    EXPECT_FALSE(LevelServiceLocator::Instance().ActiveProgressionManager()->DidHandleCompleteForCurrentLevel());
    EXPECT_EQ(Machine().CurrentState(), Find<GamePlayState>());
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// Destructions count whatever the machine is doing: a cube or the player's
// cube going while the machine is switched off is not lost.
TEST_F(GameFlowTest, CubesDestroyedWhileTheMachineIsOffStillCount) {
    Start({{"Levels/Three", "Normal"}, {"Levels/Lost", "Normal"}});
    const std::vector<host::SceneObject*> cubes = Host().FindAllWithTag("NumberOperator");
    ASSERT_EQ(cubes.size(), 3u);
    Machine().SetEnabled(false);
    Host().Destroy(*cubes[0]);
    Frame();
    Machine().SetEnabled(true);
    EXPECT_EQ(Find<GamePlayState>()->CubeCount(), 2);
    Host().Destroy(*cubes[1]);
    Host().Destroy(*cubes[2]);
    Frame();
    ASSERT_EQ(Completions().size(), 1u);
    EXPECT_TRUE(Completions()[0].IsSuccess());
    EXPECT_EQ(Machine().CurrentState(), Find<SuccessState>());
}

TEST_F(GameFlowTest, ThePlayersCubeDestroyedWhileTheMachineIsOffLoses) {
    Start({{"Levels/Three", "Normal"}});
    Machine().SetEnabled(false);
    Host().Destroy(*Host().FindWithTag("Player"));
    Frame();
    ASSERT_EQ(Completions().size(), 1u);
    EXPECT_FALSE(Completions()[0].IsSuccess());
}

// The menu manager gone (its level on the way out): leaving a state that
// shows a menu does nothing, entering one says what is missing.
TEST_F(GameFlowTest, AStateWithAMenuLeavesQuietlyAndEntersLoudlyWithoutAMenuManager) {
    Start({{"Levels/Three", "Normal"}});
    ASSERT_EQ(Machine().CurrentState(), Find<GamePlayState>());
    Host().DestroyImmediate(*Find<MenuSystem::AnimatedMenuManager>());
    Machine().SetEnabled(false);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    Machine().SetEnabled(true);
    EXPECT_EQ(Machine().CurrentState(), Find<GamePlayState>());
    EXPECT_EQ(Errors(), std::vector<std::string>{"GamePlayState: cannot open its menu: no AnimatedMenuManager is loaded"});
}

// The play state learns of a cube's end through this component. Two on one cube would report it
// twice and throw the count off; walls are not counted and must have none.
TEST_F(GameFlowTest, EachCubeCarriesOneNotifierAddedByThePlayState) {
    Start({{"Levels/Three", "Normal"}});
    for (const char* tag : {"Player", "NumberOperator"})
        for (host::SceneObject* cube : Host().FindAllWithTag(tag))
            EXPECT_EQ(cube->GetComponents<OnDestroyNotifier>().size(), 1u) << cube->Name();
    for (host::SceneObject* wall : Host().FindAllWithTag("Wall"))
        EXPECT_EQ(wall->GetComponent<OnDestroyNotifier>(), nullptr) << wall->Name();
}

}  // namespace
