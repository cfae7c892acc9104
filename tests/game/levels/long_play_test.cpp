// Long play of the shipped levels through the real input path: thousands of
// random drags (pressed, dragged and lifted pointers into the host), each
// slide checked against the board rules worked out here on their own (and
// the game's state machine in the state they call for), levels
// loaded through the level loader hundreds of times (the next after a win,
// the same again after a loss or in the middle of a slide). After every load
// every event bus has the listeners it had after the first load of that
// level, and the player's number is heard by that level's adders alone.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/bootstrapper.h"
#include "framework/core/event_bus.h"
#include "framework/levels/level_completed_event.h"
#include "framework/levels/level_load_completed_event.h"
#include "framework/levels/level_load_started_event.h"
#include "framework/levels/level_start_event.h"
#include "framework/levels/load_first_level_on_init.h"
#include "framework/levels/prefab_level_loader.h"
#include "framework/presentation/debug_menu_events.h"
#include "framework/presentation/splash_screen_lifetime.h"
#include "framework/state_machine/state_machine.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/number_operator.h"
#include "game/gameplay/number_rules.h"
#include "game/gameplay/player.h"
#include "game/gameplay/player_number_changed_event.h"
#include "game/gameplay/player_presenter.h"
#include "game/states/end_game_states.h"
#include "game/states/game_play_state.h"
#include "host/host.h"
#include "support/quiet_host.h"
#include "support/temp_dir.h"

namespace {

namespace Common = Lumfield::Ostrel::Common;
namespace Events = Common::LevelManagement::Events;
using Common::EventBus::EventBus;
using host::Vec2;
using NumberCubes::NumberRules::OperatorKind;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kDotsPerInch = 400.0f;

std::filesystem::path ShippedAssets() {
    if (const char* source = std::getenv("NC_SOURCE_DIR")) return std::filesystem::path(source) / "assets";
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "assets";
}

// Listeners of every event bus the game and the framework use.
std::vector<std::size_t> ListenerCounts() {
    return {EventBus<Events::LevelCompletedEvent>::ListenerCount(),
            EventBus<Events::LevelLoadStartedEvent>::ListenerCount(),
            EventBus<Events::LevelLoadCompletedEvent>::ListenerCount(),
            EventBus<Common::LevelStartEvent>::ListenerCount(),
            EventBus<NumberCubes::PlayerNumberChangedEvent>::ListenerCount(),
            EventBus<Common::DebugMenuOpenedEvent>::ListenerCount(),
            EventBus<Common::DebugMenuClosedEvent>::ListenerCount(),
            EventBus<Common::SplashScreen::Events::SplashScreenLifetimeEvent>::ListenerCount()};
}

using Cell = std::pair<int, int>;

// The board as the rules see it, read from the live objects.
struct BoardModel {
    struct Operator {
        OperatorKind kind;
        std::uint32_t number;
        host::Ref<host::SceneObject> object;
    };
    std::map<Cell, bool> walls;
    std::map<Cell, Operator> operators;
    Cell player{};
    std::uint32_t number = 0;
    bool playerAlive = true;

    bool Won() const { return operators.empty(); }
    bool Over() const { return !playerAlive || Won(); }

    // One slide, by the rules: every operator met in turn, until a wall.
    void Slide(Cell direction) {
        for (Cell at = player;;) {
            const Cell next{at.first + direction.first, at.second + direction.second};
            if (walls.count(next)) {
                player = at;
                return;
            }
            if (auto found = operators.find(next); found != operators.end()) {
                Operator& op = found->second;
                const std::uint32_t result = NumberCubes::NumberRules::Operate(op.kind, number, op.number);
                if (NumberCubes::NumberRules::OperatorEats(NumberCubes::NumberRules::ComparisonNumber(op.kind, op.number),
                                                           number)) {
                    op.number = result;  // the operator eats the player's cube
                    playerAlive = false;
                    return;
                }
                number = result;
                operators.erase(found);
            }
            at = next;
        }
    }
};

Cell CellOf(const host::SceneObject& object) {
    const host::Vec3 p = object.GetTransform().Position();
    return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
}

class LongPlayTest : public ::testing::Test {
protected:
    LongPlayTest() {
        host_.emplace(testing_support::QuietOptions(temp_ / "preferences.json"));
        log_ = host_->Log().StartCapture();
        host_->Input().GetScreen().SetDpi(kDotsPerInch);
        host_->Assets().Mount(ShippedAssets());
        // From the level after the tutorial: the tutorial follows rules of its
        // own (it cannot be lost; its two listed cubes win it), which the model
        // here does not describe. Once the database is completed, the loader
        // skips it.
        host_->Preferences().SetInt("Lumfield.Ostrel.Common__LastSuccessfulLevelIndex", 0);
        Common::ModuleManagement::Bootstrapper::Bootstrap();
        host_->CreateObject("Game").AddComponent<Common::LevelManagement::LoadFirstLevelOnInit>();
        Settle();
    }
    ~LongPlayTest() override {
        host_.reset();
    }

    Common::LevelManagement::Loaders::PrefabLevelLoader& Loader() {
        return Common::LevelManagement::Loaders::PrefabLevelLoader::Instance();
    }
    NumberCubes::PlayerPresenter* Presenter() { return host_->FindComponent<NumberCubes::PlayerPresenter>(); }

    // Until the load has finished and the replaced level is gone.
    void Settle() {
        host_->RunFrame(kFrame);
        for (int i = 0; i < 60 && Loader().IsLoading(); ++i) host_->RunFrame(kFrame);
        host_->RunFrame(kFrame);
    }
    void PlayOut() {
        for (int i = 0; i < 600 && Presenter() && Presenter()->GetInvoker().Executing(); ++i) host_->RunFrame(kFrame);
        host_->RunFrame(kFrame);  // eaten cubes go at the end of a frame
    }

    BoardModel ReadBoard() {
        const NumberCubes::GameConfig& config = NumberCubes::GameConfig::Instance();
        BoardModel board;
        for (host::SceneObject* wall : host_->FindAllWithTag(config.WallTag)) board.walls[CellOf(*wall)] = true;
        for (host::SceneObject* cube : host_->FindAllWithTag(config.NumberOperatorTag)) {
            const auto* op = cube->GetComponent<NumberCubes::NumberOperator>();
            const OperatorKind kind = dynamic_cast<const NumberCubes::NumberAdder*>(op)        ? OperatorKind::Adder
                                      : dynamic_cast<const NumberCubes::NumberMultiplier*>(op) ? OperatorKind::Multiplier
                                                                                               : OperatorKind::Divider;
            board.operators[CellOf(*cube)] = {kind, op->NumberHolder()->Number(), host::Ref<host::SceneObject>(cube)};
        }
        host::SceneObject* player = host_->FindWithTag(config.PlayerTag);
        EXPECT_NE(player, nullptr);
        if (player) {
            board.player = CellOf(*player);
            board.number = player->GetComponent<NumberCubes::Player>()->NumberHolder()->Number();
        }
        return board;
    }

    // What the level shows agrees with the model.
    void ExpectBoardIs(const BoardModel& model, const std::string& when) {
        SCOPED_TRACE(when);
        const NumberCubes::GameConfig& config = NumberCubes::GameConfig::Instance();
        host::SceneObject* player = host_->FindWithTag(config.PlayerTag);
        ASSERT_EQ(player != nullptr, model.playerAlive) << "the player's cube is there exactly while not eaten";
        if (player) {
            EXPECT_EQ(CellOf(*player), model.player);
            EXPECT_EQ(player->GetComponent<NumberCubes::Player>()->NumberHolder()->Number(), model.number);
        }
        std::size_t live = 0;
        for (host::SceneObject* cube : host_->FindAllWithTag(config.NumberOperatorTag)) {
            ++live;
            auto found = model.operators.find(CellOf(*cube));
            ASSERT_NE(found, model.operators.end()) << cube->Name() << " should have been eaten";
            EXPECT_EQ(found->second.object.Get(), cube);
            EXPECT_EQ(cube->GetComponent<NumberCubes::NumberOperator>()->NumberHolder()->Number(), found->second.number);
        }
        EXPECT_EQ(live, model.operators.size()) << "eaten cubes are gone, the others stay";

        // The game's state machine: exactly one state active, the one the
        // board's outcome calls for.
        const auto* machine = host_->FindComponent<Lumfield::Ostrel::StateMachine::StateMachine>();
        ASSERT_NE(machine, nullptr);
        int active = 0;
        for (const auto& state : machine->States()) active += state && state->Enabled() ? 1 : 0;
        EXPECT_EQ(active, 1);
        const auto* current = machine->CurrentState();
        if (!model.playerAlive) {
            EXPECT_NE(dynamic_cast<const NumberCubes::FailState*>(current), nullptr);
        } else if (model.Won()) {
            EXPECT_NE(dynamic_cast<const NumberCubes::SuccessState*>(current), nullptr);
        } else {
            EXPECT_NE(dynamic_cast<const NumberCubes::GamePlayState*>(current), nullptr);
        }
    }

    // A straight drag of `steps` moves of `step` pixels from `from`.
    void Drag(Vec2 from, Vec2 step, int steps) {
        host_->Input().PressPointer(0, from);
        host_->RunFrame(kFrame);
        for (int i = 1; i <= steps; ++i) {
            host_->Input().MovePointer(0, from + step * static_cast<float>(i));
            host_->RunFrame(kFrame);
        }
        host_->Input().ReleasePointer(0, from + step * static_cast<float>(steps));
        host_->RunFrame(kFrame);
    }

    testing_support::TempDir temp_;
    std::optional<host::Host> host_;
    std::shared_ptr<host::LogCapture> log_;
};

TEST_F(LongPlayTest, ThousandsOfRandomSwipesFollowTheRulesAndReloadsLeaveNoListenersBehind) {
    constexpr int kSwipes = 3000;
    const float threshold = NumberCubes::GameConfig::Instance().SwipeThresholdInInch * kDotsPerInch;
    const std::vector<std::size_t> listeners = ListenerCounts();
    ASSERT_GT(listeners[0], 0u) << "the presenter listens for the level's end";
    ASSERT_GT(listeners[4], 0u) << "the adders watch the player's number";
    std::mt19937 random(17u);
    const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
    const auto start = std::chrono::steady_clock::now();

    BoardModel model = ReadBoard();
    std::map<std::int32_t, std::vector<std::size_t>> listenersOfLevel{{Loader().CurrentLevelIndex(), listeners}};
    // The bus listeners after a load: as after the level's first load, and one
    // number observer per adder on the board.
    const auto expectListeners = [&](const BoardModel& board) {
        const std::vector<std::size_t> now = ListenerCounts();
        const auto known = listenersOfLevel.try_emplace(Loader().CurrentLevelIndex(), now).first;
        EXPECT_EQ(now, known->second) << "level " << Loader().CurrentLevelIndex();
        std::size_t adders = 0;
        for (const auto& [cell, op] : board.operators) adders += op.kind == OperatorKind::Adder ? 1 : 0;
        EXPECT_EQ(now[4], adders) << "level " << Loader().CurrentLevelIndex();
    };
    expectListeners(model);
    int loads = 1, wins = 0, losses = 0, shortDrags = 0, midSlideReloads = 0;
    for (int swipe = 0; swipe < kSwipes; ++swipe) {
        SCOPED_TRACE("swipe " + std::to_string(swipe));
        if (model.Over()) {
            // On to the next level of the database after a win, the same again after a loss.
            if (model.Won()) {
                ++wins;
                Loader().LoadNextLevel();
            } else {
                ++losses;
                Loader().ReloadCurrentLevel();
            }
            Settle();
            ++loads;
            model = ReadBoard();
            expectListeners(model);
            if (HasFailure()) return;
            ASSERT_FALSE(model.Over()) << "a fresh level has its player and operators";
        }
        // A drag in any direction but near the diagonals (where the main axis
        // is a matter of rounding), long enough or clearly too short.
        const int axis = std::uniform_int_distribution<int>(0, 3)(random);
        const Cell direction = axis == 0 ? Cell{1, 0} : axis == 1 ? Cell{-1, 0} : axis == 2 ? Cell{0, 1} : Cell{0, -1};
        const float slant = std::uniform_real_distribution<float>(-0.6f, 0.6f)(random);
        const Vec2 unit = glm::normalize(Vec2(static_cast<float>(direction.first), static_cast<float>(direction.second)) +
                                         slant * Vec2(static_cast<float>(direction.second), static_cast<float>(direction.first)));
        const bool tooShort = chance(0.1);
        const float along = std::abs(direction.first ? unit.x : unit.y);
        const float length = (tooShort ? std::uniform_real_distribution<float>(0.1f, 0.8f)(random)
                                       : std::uniform_real_distribution<float>(1.3f, 3.0f)(random)) * threshold / along;
        const int steps = std::uniform_int_distribution<int>(2, 9)(random);
        const Vec2 from(std::uniform_real_distribution<float>(260.0f, 460.0f)(random),
                        std::uniform_real_distribution<float>(400.0f, 880.0f)(random));
        Drag(from, unit * (length / static_cast<float>(steps)), steps);
        if (tooShort) {
            ++shortDrags;
        } else {
            model.Slide(direction);
        }
        if (!tooShort && chance(0.02)) {
            // Reloaded while the slide may still be running.
            ++midSlideReloads;
            Loader().ReloadCurrentLevel();
            Settle();
            for (int i = 0; i < 40; ++i) host_->RunFrame(kFrame);
            ++loads;
            model = ReadBoard();
            expectListeners(model);
            if (HasFailure()) return;
            continue;
        }
        PlayOut();
        ExpectBoardIs(model, "after the drag");
        if (HasFailure()) return;
    }
    EXPECT_TRUE(log_->Texts(host::LogLevel::Error).empty()) << log_->Texts(host::LogLevel::Error).front();
    EXPECT_GT(wins + losses, 100);
    EXPECT_GT(midSlideReloads, 20);
    std::cout << "[          ] " << kSwipes << " drags (" << shortDrags << " too short), " << loads << " loads, "
              << wins << " wins, " << losses << " losses, " << midSlideReloads << " reloads mid-slide, "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() << " s\n";
}

}  // namespace
