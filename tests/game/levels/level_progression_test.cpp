// The game's own assets with the level services: the first level started by
// LoadFirstLevelOnInit, played to a win that the level's play state declares
// from the eaten cube's destroy notifier, progress persisted across a restart
// of the whole host, and a level replaced in the middle of a slide.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/bootstrapper.h"
#include "framework/core/event_bus.h"
#include "framework/levels/load_first_level_on_init.h"
#include "framework/levels/prefab_level_loader.h"
#include "framework/levels/progression_manager.h"
#include "game/gameplay/player.h"
#include "game/gameplay/player_number_holder.h"
#include "game/gameplay/player_presenter.h"
#include "host/host.h"
#include "support/finger.h"
#include "support/quiet_host.h"
#include "support/shipped_assets.h"
#include "support/temp_dir.h"

namespace {

namespace LM = Lumfield::Ostrel::Common::LevelManagement;
using host::Vec2;
using host::Vec3;
using LM::Loaders::PrefabLevelLoader;
using LM::ProgressionManager;
using NumberCubes::PlayerPresenter;
using testing_support::TempDir;

constexpr float kFrame = 1.0f / 60.0f;
const char* const kDensityWarning = "SwipeInputHandler: the screen reports no usable density (0 dpi); assuming 160 dpi";

// The phase of the frame in which the latest LevelCompletedEvent came.
std::optional<host::FramePhase>& CompletionPhase() {
    static std::optional<host::FramePhase> phase;
    return phase;
}
void RecordCompletionPhase(host::Object* sender, LM::Events::LevelCompletedEvent) {
    // The progression manager announces it: the phase of its host's frame.
    CompletionPhase() = dynamic_cast<host::Asset&>(*sender).GetHost().Phase();
}

// The swipes that win the sample level (see shipped_level_test.cpp).
const Vec2 kLevel01Solution[] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};

class LevelProgressionTest : public ::testing::Test {
protected:
    ~LevelProgressionTest() override { Stop(); }

    // A new host on the asset folder and the preference file, booted, with
    // the game scene's starter object.
    void Start(const std::filesystem::path& assets) {
        Stop();
        host_ = std::make_unique<host::Host>(testing_support::QuietOptions(temp_ / "preferences.json"));
        log_ = host_->Log().StartCapture();
        host_->Assets().Mount(assets);
        Lumfield::Ostrel::Common::ModuleManagement::Bootstrapper::Bootstrap();
        host_->CreateObject("Game").AddComponent<LM::LoadFirstLevelOnInit>();
        host_->RunFrame(kFrame);
        WatchOperators();
    }
    void Stop() {
        host_.reset();
        CompletionPhase().reset();
    }

    PrefabLevelLoader& Loader() { return PrefabLevelLoader::Instance(); }
    PlayerPresenter* Presenter() { return host_->FindComponent<PlayerPresenter>(); }

    // The play state declares the win when the last operator cube's destroy
    // notifier fires, in the end-of-frame destruction phase.
    void WatchOperators() {
        using Lumfield::Ostrel::Common::EventBus::EventBus;
        using Lumfield::Ostrel::Common::EventBus::EventListener;
        using LM::Events::LevelCompletedEvent;
        EventBus<LevelCompletedEvent>::RemoveListener(EventListener<LevelCompletedEvent>::Bind<&RecordCompletionPhase>());
        EventBus<LevelCompletedEvent>::AddListener(EventListener<LevelCompletedEvent>::Bind<&RecordCompletionPhase>());
    }

    void Press(Vec2 direction) {
        testing_support::DragFinger(*host_, direction, kFrame);
    }
    // A whole swipe, its slide played out.
    void Swipe(Vec2 direction) {
        Press(direction);
        for (int i = 0; i < 600 && Presenter() && Presenter()->GetInvoker().Executing(); ++i) host_->RunFrame(kFrame);
        host_->RunFrame(kFrame);
    }
    void Settle() {
        for (int i = 0; i < 20 && Loader().IsLoading(); ++i) host_->RunFrame(kFrame);
    }

    std::optional<std::int32_t> Stored(const char* key) const {
        if (!host_->Preferences().HasKey(key)) return std::nullopt;
        return host_->Preferences().GetInt(key);
    }
    std::vector<std::string> Errors() const { return log_->Texts(host::LogLevel::Error); }

    TempDir temp_;
    std::unique_ptr<host::Host> host_;
    std::shared_ptr<host::LogCapture> log_;
};

TEST_F(LevelProgressionTest, TheShippedRegistryStartsLevelOneAndAWinIsPersisted) {
    Start(testing_support::ShippedAssetsWithSampleLevel(temp_.Path()));
    ASSERT_EQ(Loader().CurrentLevelIndex(), 0);
    EXPECT_EQ(Loader().VirtualCurrentLevelIndex(), 0);
    ASSERT_NE(Presenter(), nullptr);
    EXPECT_EQ(Loader().CurrentLevelRuntime()->Name(), "Level01");

    for (Vec2 swipe : kLevel01Solution) Swipe(swipe);
    ASSERT_EQ(CompletionPhase(), host::FramePhase::EndOfFrame);
    EXPECT_EQ(Stored("Lumfield.Ostrel.Common__LastSuccessfulLevelIndex"), 0);
    EXPECT_EQ(Stored("Lumfield.Ostrel.Common__LastSuccessfulVirtualLevelIndex"), 0);
    EXPECT_EQ(Stored("Lumfield.Ostrel.Common__DidCompleteAtLeastOnce"), 1) << "the only level is the last one";
    EXPECT_FALSE(Presenter()->Enabled()) << "the presenter heard LevelCompletedEvent";
    EXPECT_TRUE(Loader().IsInRandomLevelMode());

    // One level: random mode falls back to the linear choice.
    Loader().LoadNextLevel();
    Settle();
    EXPECT_EQ(Loader().CurrentLevelIndex(), 0);
    EXPECT_EQ(Loader().VirtualCurrentLevelIndex(), 1);
    ASSERT_NE(Presenter(), nullptr);
    EXPECT_TRUE(Presenter()->Enabled());
    EXPECT_EQ(host_->FindAllWithTag("NumberOperator").size(), 5u);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

// The shipped assets plus a small second level (test content).
TEST_F(LevelProgressionTest, AfterARestartTheFirstLoadPicksTheNextLevel) {
    const std::filesystem::path assets = testing_support::ShippedAssetsWithSampleLevel(temp_.Path());
    TempDir::WriteFile(assets / "Levels/Level02.json", R"({"kind": "Template", "root": {"name": "Level02", "children": [
        {"name": "Board", "id": "board", "board": {"legend": "Board/Legend", "origin": [-2, -1],
         "rows": ["#  #  #  #  #", "#  P1 +1 .  #", "#  #  #  #  #"]}},
        {"include": "Templates/SwipeSurface", "set": {"PlayerPresenter.player": "#board/player"}},
        {"include": "Templates/LevelShell"}]}})");
    TempDir::WriteFile(assets / "Modules/PrefabLevelDatabase.json", R"({"kind": "PrefabLevelDatabase", "levels": [
        {"prefab": "Levels/Level01"}, {"prefab": "Levels/Level02"}]})");
    // Random mode needs two levels in its table once there are two.
    TempDir::WriteFile(assets / "Modules/PrefabLevelLoader.json", R"({"kind": "PrefabLevelLoader",
        "LevelLoadMethodAfterCompletion": "Randomized", "RandomIndexArray": [1, 0], "VirtualLevelIndexPersistence": "Persistent"})");

    Start(assets);
    ASSERT_EQ(Loader().CurrentLevelRuntime()->Name(), "Level01");
    for (Vec2 swipe : kLevel01Solution) Swipe(swipe);
    ASSERT_TRUE(CompletionPhase().has_value());

    // Drop the whole host; a new one on the same preference file.
    Start(assets);
    EXPECT_EQ(Loader().CurrentLevelIndex(), 1);
    EXPECT_EQ(Loader().VirtualCurrentLevelIndex(), 1);
    EXPECT_EQ(Loader().CurrentLevelRuntime()->Name(), "Level02");
    EXPECT_FALSE(Loader().IsInRandomLevelMode()) << "the last level is not completed yet";

    CompletionPhase().reset();
    Swipe({1, 0});
    ASSERT_TRUE(CompletionPhase().has_value());
    Start(assets);
    // The whole database completed: random mode, the table's position 1 (level 0).
    EXPECT_TRUE(Loader().IsInRandomLevelMode());
    EXPECT_EQ(Loader().CurrentLevelIndex(), 0);
    EXPECT_EQ(Loader().VirtualCurrentLevelIndex(), 2);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

// Boards far from the world's centre, as far as a board may stand, play as
// their grid says (positions stay exact enough for the slide's ray and stops).
TEST_F(LevelProgressionTest, ABoardAtTheFarthestOriginPlaysAsItsGridSays) {
    for (const char* origin : {"[100000, -100000]", "[-99999.5, 99999.25]"}) {
        SCOPED_TRACE(origin);
        std::filesystem::create_directories(temp_.Path() / "far");
        const std::filesystem::path assets = testing_support::ShippedAssetsWithSampleLevel(temp_.Path() / "far");
        TempDir::WriteFile(assets / "Levels/Level01.json",
                           std::string(R"({"kind": "Template", "root": {"name": "Far", "children": [
            {"name": "Board", "id": "board", "board": {"legend": "Board/Legend", "origin": )") + origin + R"(,
             "rows": ["#  #  #  #  #  #", "#  P1 +1 +2 .  #", "#  #  #  #  #  #"]}},
            {"include": "Templates/SwipeSurface", "set": {"PlayerPresenter.player": "#board/player"}},
            {"include": "Templates/LevelShell"}]}})");
        Start(assets);
        ASSERT_EQ(Loader().CurrentLevelRuntime()->Name(), "Far");
        Swipe({1, 0});
        ASSERT_TRUE(CompletionPhase().has_value()) << "both adders eaten in one slide";
        EXPECT_EQ(host_->FindAllWithTag("NumberOperator").size(), 0u);
        EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
        Stop();
        std::filesystem::remove_all(temp_.Path() / "far");
        std::filesystem::remove(temp_ / "preferences.json");
    }
}

// A reload asked for some frames into a slide (moving, eating, or with the
// eaten cube just gone): the old presenter's queued commands run out against
// destroyed objects, nothing reaches them, and the new level starts clean.
class ReplacedMidSlideTest : public LevelProgressionTest, public ::testing::WithParamInterface<int> {};

TEST_P(ReplacedMidSlideTest, EndsCleanly) {
    Start(testing_support::ShippedAssetsWithSampleLevel(temp_.Path()));
    Press({1, 0});  // eats +1 and x3 on its way to the wall
    for (int i = 0; i < GetParam(); ++i) host_->RunFrame(kFrame);
    host::Ref<PlayerPresenter> old(Presenter());
    ASSERT_TRUE(old);
    const bool wasSliding = old->GetInvoker().Executing();
    Loader().ReloadCurrentLevel();
    Settle();
    for (int i = 0; i < 60; ++i) host_->RunFrame(kFrame);

    EXPECT_FALSE(old);
    EXPECT_EQ(host_->FindComponents<PlayerPresenter>().size(), 1u);
    ASSERT_NE(Presenter(), nullptr);
    EXPECT_FALSE(Presenter()->GetInvoker().Executing());
    host::SceneObject* player = host_->FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetTransform().Position(), Vec3(-2, 1, 0)) << "the fresh level's start cell";
    EXPECT_EQ(host_->FindAllWithTag("NumberOperator").size(), 5u);
    EXPECT_TRUE(Errors().empty()) << (wasSliding ? "mid-slide: " : "after the slide: ")
                                  << ::testing::PrintToString(Errors());
    const std::vector<std::string> warnings = log_->Texts(host::LogLevel::Warning);
    for (const std::string& warning : warnings) EXPECT_EQ(warning, kDensityWarning);

    // The new level plays.
    WatchOperators();
    for (Vec2 swipe : kLevel01Solution) Swipe(swipe);
    EXPECT_TRUE(CompletionPhase().has_value());
}

INSTANTIATE_TEST_SUITE_P(FramesIntoTheSlide, ReplacedMidSlideTest, ::testing::Values(0, 2, 5, 9, 14, 20, 30, 45));

}  // namespace
