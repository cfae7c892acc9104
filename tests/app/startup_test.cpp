// The game's start-up on the shipped assets, frame by frame: the modules
// before any scene, the splash (build position 0), the developer menu's
// trigger once it is there (development builds only), then the game scene
// (build position 1), whose LoadFirstLevelOnInit starts the first level; and
// --level in its place.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/levels/i_level_loader.h"
#include "framework/levels/level_service_locator.h"
#include "framework/levels/load_first_level_on_init.h"
#include "framework/presentation/debug_menu_secret_trigger.h"
#include "framework/presentation/splash_screen_controller.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/player_presenter.h"
#include "game/view/board_camera.h"
#include "host/host.h"
#include "startup.h"
#include "support/quiet_host.h"
#include "support/shipped_assets.h"
#include "support/temp_dir.h"

namespace {

namespace LM = Lumfield::Ostrel::Common::LevelManagement;
using Lumfield::Ostrel::Common::DebugMenuSecretTrigger;

// Holds a host and the start-up under test. The host is made in Begin and not in the constructor,
// because each test chooses its build kind and first level; a test calls Begin before any of the
// other helpers.
class StartUpTest : public ::testing::Test {
protected:
    // Ends the host while startUp_ and log_ still exist. Left to the members' own destruction,
    // which runs in reverse order, startUp_ would go before it.
    ~StartUpTest() override {
        host_.reset();
    }
    void Begin(bool development, std::optional<int> level = std::nullopt) {
        host::HostOptions options = testing_support::QuietOptions(temp_ / "p.json");
        options.developmentBuild = development;
        host_.emplace(options);
        // Capturing begins before the start-up object exists, so the tests can also check what is
        // logged during Begin.
        log_ = host_->Log().StartCapture();
        host_->Assets().Mount(testing_support::ShippedAssets());
        startUp_.emplace(*host_, level);
        // A failed ASSERT leaves only this function; the calling test goes on.
        ASSERT_TRUE(startUp_->Begin());
    }
    // The start-up has its own step before each frame. Every frame lasts a fixed 1/60 s, so game
    // time depends on the count of frames and not on the machine's speed.
    void Frame() {
        startUp_->BetweenFrames();
        host_->RunFrame(1.0f / 60.0f);
    }
    std::vector<std::string> LoadedScenes() {
        std::vector<std::string> paths;
        for (std::size_t i = 0; i < host_->Scenes().SceneCount(); ++i) paths.push_back(host_->Scenes().SceneAt(i).Path());
        return paths;
    }
    // Usable only after Begin, as the active loader is dereferenced without a check.
    LM::Loaders::ILevelLoader& Loader() { return *LM::LevelServiceLocator::Instance().ActiveLoader(); }
    // Frames until the level's presenter is there; how many it took.
    int FramesUntilTheLevel() {
        int frames = 0;
        // Gives up after 600 frames, 10 seconds of game time, and then returns 600, so a caller
        // must still check that the level came.
        while (frames < 600 && !host_->FindComponent<NumberCubes::PlayerPresenter>()) {
            Frame();
            ++frames;
        }
        return frames;
    }

    // Declared first and so destroyed last, after everything that may use its files.
    testing_support::TempDir temp_;
    std::optional<host::Host> host_;
    std::optional<app::StartUp> startUp_;
    std::shared_ptr<host::LogCapture> log_;
};

TEST_F(StartUpTest, ModulesThenTheSplashAndItsTriggerThenTheGameSceneAndItsFirstLevel) {
    Begin(true);
    // The modules are up before any scene.
    EXPECT_EQ(NumberCubes::GameConfig::Instance().PlayerTag, "Player");
    EXPECT_NE(LM::LevelServiceLocator::Instance().ActiveLoader(), nullptr);
    EXPECT_EQ(LoadedScenes(), std::vector<std::string>{""}) << "only the host's empty first scene";
    EXPECT_EQ(host_->FindComponent<DebugMenuSecretTrigger>(), nullptr);

    Frame();
    EXPECT_EQ(LoadedScenes(), std::vector<std::string>{"Scenes/Splash"});
    EXPECT_NE(host_->FindComponent<Lumfield::Ostrel::Common::SplashScreen::SplashScreenController>(), nullptr);
    EXPECT_NE(host_->FindComponent<DebugMenuSecretTrigger>(), nullptr) << "created once the first scene is there";
    // -1 as long as no level is loaded.
    EXPECT_EQ(Loader().CurrentLevelIndex(), -1);

    const int frames = FramesUntilTheLevel();
    // The splash: 0.4 s in, 1.2 s up, 0.3 s out, at 60 frames a second.
    EXPECT_GT(frames, 100);
    // The splash takes 0.4 + 1.2 + 0.3 = 1.9 s, or 114 frames. The bounds leave some room on both
    // sides, and the upper one also catches a level that never came, which counts 600.
    EXPECT_LT(frames, 130);
    EXPECT_EQ(LoadedScenes(), std::vector<std::string>{"Scenes/Game"});
    EXPECT_NE(host_->FindComponent<NumberCubes::BoardCamera>(), nullptr) << "the board's view";
    const auto* starter = host_->FindComponent<LM::LoadFirstLevelOnInit>();
    // Stops here on null, since the next line uses the pointer.
    ASSERT_NE(starter, nullptr);
    EXPECT_TRUE(starter->HasStarted());
    EXPECT_TRUE(Loader().HasFirstLevelOfTheSessionLoaded());
    EXPECT_EQ(Loader().CurrentLevelIndex(), 0) << "a fresh install starts with the tutorial";
    EXPECT_NE(host_->FindComponent<DebugMenuSecretTrigger>(), nullptr) << "the trigger survives the scene load";
    EXPECT_TRUE(log_->Texts(host::LogLevel::Error).empty()) << ::testing::PrintToString(log_->Texts(host::LogLevel::Error));
}

TEST_F(StartUpTest, AReleaseBuildHasNoDeveloperMenuTrigger) {
    Begin(false);
    // Plays on until the level is there, well past the frame in which a development build has its
    // trigger, so the absence is not just a matter of time.
    FramesUntilTheLevel();
    EXPECT_EQ(host_->FindComponent<DebugMenuSecretTrigger>(), nullptr);
    EXPECT_EQ(Loader().CurrentLevelIndex(), 0);
}

TEST_F(StartUpTest, AGivenFirstLevelTakesTheGameScenesFirstLoad) {
    Begin(false, 5);
    FramesUntilTheLevel();
    // Another half second, in which a late load of the usual first level would show as a changed
    // index.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(Loader().CurrentLevelIndex(), 5);
    EXPECT_EQ(Loader().VirtualCurrentLevelIndex(), 0) << "the run's first level";
    EXPECT_TRUE(Loader().HasFirstLevelOfTheSessionLoaded());
    const auto* starter = host_->FindComponent<LM::LoadFirstLevelOnInit>(true);
    ASSERT_NE(starter, nullptr);
    // Shows that level 5 was not loaded by the scene's own starter, which is there but never ran.
    EXPECT_FALSE(starter->HasStarted()) << "held back";
    EXPECT_TRUE(log_->Contains(host::LogLevel::Info, "numbercubes: --level 5: the game starts at that level"));
    EXPECT_EQ(log_->Count(host::LogLevel::Error), 0u);
}

}  // namespace
