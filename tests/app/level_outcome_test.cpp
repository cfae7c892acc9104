// How the app hears a decided level: the sample level, started as the game
// starts (the splash, then the game scene's first level) and played headless
// through pointer drags, won one way and lost the other, as its play states
// declare.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "framework/core/bootstrapper.h"
#include "game/gameplay/player_presenter.h"
#include "host/host.h"
#include "level_outcome.h"
#include "startup.h"
#include "support/finger.h"
#include "support/quiet_host.h"
#include "support/shipped_assets.h"
#include "support/temp_dir.h"

namespace {

using host::Vec2;

class LevelOutcomeTest : public ::testing::Test {
protected:
    LevelOutcomeTest() {
        host_.emplace(testing_support::QuietOptions());
        host_->Assets().Mount(testing_support::ShippedAssetsWithSampleLevel(temp_.Path()));
        startUp_.emplace(*host_, std::nullopt);
        EXPECT_TRUE(startUp_->Begin());
        watcher_.emplace(*host_);
        for (int i = 0; i < 600 && !host_->FindComponent<NumberCubes::PlayerPresenter>(); ++i) Frame();
        EXPECT_NE(host_->FindComponent<NumberCubes::PlayerPresenter>(), nullptr) << "the level started";
    }
    ~LevelOutcomeTest() override {
        watcher_.reset();
        host_.reset();
    }
    void Frame() { host_->RunFrame(1.0f / 60.0f); }
    void Swipe(Vec2 direction) {
        testing_support::DragFinger(*host_, direction, 1.0f / 60.0f);
        for (int i = 1; i < 120; ++i) Frame();
    }

    testing_support::TempDir temp_;
    std::optional<host::Host> host_;
    std::optional<app::StartUp> startUp_;
    std::optional<app::LevelOutcomeWatcher> watcher_;
};

TEST_F(LevelOutcomeTest, EatingEveryOperatorWinsTheLevel) {
    const Vec2 solution[] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    for (const Vec2 swipe : solution) {
        EXPECT_EQ(watcher_->Outcome(), app::LevelOutcome::Playing);
        Swipe(swipe);
    }
    EXPECT_EQ(watcher_->Outcome(), app::LevelOutcome::Won);
    EXPECT_GT(watcher_->SecondsSinceEnd(), 0.0f);
}

TEST_F(LevelOutcomeTest, LosingThePlayersCubeLosesIt) {
    Swipe({0, -1});  // next to the +4 with a 1
    Swipe({1, 0});
    EXPECT_EQ(watcher_->Outcome(), app::LevelOutcome::Lost);
    Swipe({1, 0});
    EXPECT_EQ(watcher_->Outcome(), app::LevelOutcome::Lost) << "decided once";
}

}  // namespace
