/*
 * Builds a small playable level in code and drives it with pointer events, so that tests exercise
 * the same path as a finger on the screen. The constructor creates a host, gives it the game's
 * configuration and modules and starts them. A test then adds walls, operators and a player, and
 * after the player the swipe surface, which is wired to whatever player exists at that moment.
 * Pointer calls hand input to the host, and frames carry it through the swipe handler and the
 * presenter to the player. The host owns the objects, while the board keeps plain pointers to a
 * few of them.
 */
#pragma once

// A board built in code, with the game's modules registered and a swipe
// surface wired to a PlayerPresenter, played through the real input path.
// For the game's test programs (they link nc_game).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/bootstrapper.h"
#include "framework/core/event_bus_config_module.h"
#include "framework/core/module_registry.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/number_holder.h"
#include "game/gameplay/number_operator.h"
#include "game/gameplay/player.h"
#include "game/gameplay/player_number_holder.h"
#include "game/gameplay/player_presenter.h"
#include "game/input/swipe_input_handler.h"
#include "host/host.h"
#include "host/physics/collider.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "support/quiet_host.h"

namespace testing_support {

// The threshold in pixels is inches times density: by default 0.25 * 400 = 100. `frame` is the
// length of one frame in seconds.
struct BoardSettings {
    float swipeThresholdInInch = 0.25f;
    float dotsPerInch = 400.0f;
    float frame = 1.0f / 60.0f;
};

class GameBoard {
public:
    static constexpr const char* kPlayerTag = "Player";
    static constexpr const char* kWallTag = "Wall";
    static constexpr const char* kOperatorTag = "NumberOperator";

    explicit GameBoard(BoardSettings settings = {}) : settings_(settings) {
        // The host is made first, because the steps below put assets into it and set its screen.
        host_.emplace(QuietOptions());
        using namespace Lumfield::Ostrel::Common;
        auto& assets = host_->Assets();
        auto& bus = assets.Add("EventBusConfigModule", std::make_unique<EventBus::EventBusConfigModule>(
                                                           EventBus::EventBusSwitches{false, false, false, false}));
        // The config is filled in before it is moved into the assets. The tags must be the ones
        // AddCube gives the cubes, so both sides use the same constants.
        auto gameConfig = std::make_unique<NumberCubes::GameConfig>();
        gameConfig->PlayerTag = kPlayerTag;
        gameConfig->WallTag = kWallTag;
        gameConfig->NumberOperatorTag = kOperatorTag;
        gameConfig->SwipeThresholdInInch = settings.swipeThresholdInInch;
        // Ownership passes to the assets. `config_` keeps the address so that tests can reach the
        // config later through Config().
        config_ = &assets.Add("GameConfig", std::move(gameConfig));
        assets.Add("ModuleRegistry", std::make_unique<ModuleManagement::ModuleRegistry>(
                                         std::vector<host::Ref<ModuleManagement::Module>>{&bus, config_}));
        // Bootstrap takes no arguments, so the registry and the modules it lists have to be in
        // place before this call.
        ModuleManagement::Bootstrapper::Bootstrap();
        host_->Input().GetScreen().SetDpi(settings.dotsPerInch);
    }
    ~GameBoard() {
        // Destroys the host explicitly, before the board's members are torn down. The board's
        // pointers are dead from here on.
        host_.reset();
    }
    // A copy would hold pointers to objects that belong to the first board's host.
    GameBoard(const GameBoard&) = delete;
    GameBoard& operator=(const GameBoard&) = delete;

    host::Host& Host() { return *host_; }
    NumberCubes::GameConfig& Config() { return *config_; }
    float Frame() const { return settings_.frame; }

    // --- the board: unit cubes on cells (x, y) ------------------------------
    host::SceneObject& AddWall(int x, int y = 0) { return AddCube("wall", kWallTag, x, y); }

    // Builds from the inside out: the label, the holder that shows its number on it, then the
    // player that uses the holder. A second call replaces `player_`, so the last player added is
    // the one PlayerCube returns and a later swipe surface gets.
    NumberCubes::Player& AddPlayer(int x, std::uint32_t number, float speed = 4.0f, int y = 0) {
        host::SceneObject& cube = AddCube("player", kPlayerTag, x, y);
        auto& holder = cube.AddComponent<NumberCubes::PlayerNumberHolder>(number, &AddLabel(cube));
        player_ = &cube.AddComponent<NumberCubes::Player>(&holder, speed);
        return *player_;
    }

    template <class Operator>
    Operator& AddOperator(int x, std::uint32_t number, int y = 0) {
        // Operator can be any component constructed from a NumberHolder pointer. The cube is built
        // like a player's, with a plain holder and the operator tag, but the board keeps no
        // pointer to it, so the caller must hold on to the reference.
        host::SceneObject& cube = AddCube("operator", kOperatorTag, x, y);
        auto& holder = cube.AddComponent<NumberCubes::NumberHolder>(number, &AddLabel(cube));
        return cube.AddComponent<Operator>(&holder);
    }
    NumberCubes::NumberAdder& AddAdder(int x, std::uint32_t n, int y = 0) {
        return AddOperator<NumberCubes::NumberAdder>(x, n, y);
    }
    NumberCubes::NumberMultiplier& AddMultiplier(int x, std::uint32_t n, int y = 0) {
        return AddOperator<NumberCubes::NumberMultiplier>(x, n, y);
    }
    NumberCubes::NumberDivider& AddDivider(int x, std::uint32_t n, int y = 0) {
        return AddOperator<NumberCubes::NumberDivider>(x, n, y);
    }

    // A full-screen widget taking touches, carrying the swipe handler and
    // the presenter of the player's cube (add the player first).
    NumberCubes::PlayerPresenter& AddSwipeSurface() {
        NumberCubes::SwipeInputHandler& handler = AddSwipeHandler();
        // `player_` is read once, here. Without an earlier AddPlayer it is still null, and a
        // player added later does not reach this presenter.
        presenter_ = &handler.GetSceneObject().AddComponent<NumberCubes::PlayerPresenter>(&handler, player_);
        return *presenter_;
    }
    // The surface with its swipe handler alone.
    NumberCubes::SwipeInputHandler& AddSwipeHandler() {
        host::SceneObject& canvas = host_->CreateObject("SwipeCanvas");
        canvas.AddComponent<host::Canvas>();
        canvas.AddComponent<host::TouchRaycaster>();
        host::SceneObject& surface = host_->CreateObject("SwipeSurface", &canvas);
        // The surface is a child of the canvas, and stretching makes it fill its parent, so a
        // swipe may start anywhere on the screen.
        surface.AddComponent<host::RectTransform>().Stretch();
        surface.AddComponent<host::Image>();
        handler_ = &surface.AddComponent<NumberCubes::SwipeInputHandler>();
        return *handler_;
    }
    // These three accessors dereference pointers that stay null until AddSwipeHandler,
    // AddSwipeSurface and AddPlayer have run. AddSwipeHandler alone leaves the presenter null.
    NumberCubes::SwipeInputHandler& Handler() { return *handler_; }
    NumberCubes::PlayerPresenter& Presenter() { return *presenter_; }
    NumberCubes::Player& PlayerCube() { return *player_; }

    static std::string LabelOf(const NumberCubes::NumberHolder& holder) { return holder.NumberLabel()->Text(); }

    // --- input: pixels, origin bottom-left -------------------------------
    host::Vec2 ScreenCentre() const { return host::Vec2(360.0f, 640.0f); }
    // Pixels for a length in inches of screen.
    float Pixels(float inches) const { return inches * settings_.dotsPerInch; }

    // These calls hand the pointer's state to the host and run no frame, so a test must follow
    // them with RunFrame before it looks for an effect.
    void Press(host::Vec2 at, int pointer = 0) { host_->Input().PressPointer(pointer, at); }
    void MoveTo(host::Vec2 at, int pointer = 0) { host_->Input().MovePointer(pointer, at); }
    void Release(host::Vec2 at, int pointer = 0) { host_->Input().ReleasePointer(pointer, at); }

    // A finger swipe over four frames: press at the centre, drag to 60 % of
    // the threshold, on to 150 % (the swipe fires in that frame's input
    // phase), then lift.
    void Swipe(host::Vec2 direction) {
        const host::Vec2 from = ScreenCentre();
        // `direction` should have length 1 for the percentages to hold. By default the length is
        // 100 pixels, so a swipe to the right goes from x = 360 to 420 and then to 510. With a
        // density of 0 the length is 0 and the finger does not move.
        const float length = Pixels(settings_.swipeThresholdInInch);
        Press(from);
        RunFrame();
        MoveTo(from + direction * (0.6f * length));
        RunFrame();
        MoveTo(from + direction * (1.5f * length));
        RunFrame();
        // Lifts at the point of the last move, so that the release adds no distance of its own.
        Release(from + direction * (1.5f * length));
        RunFrame();
    }

    void RunFrame() { host_->RunFrame(settings_.frame); }
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) RunFrame();
    }
    // Frames until the presenter's queue is idle (at most `limit` frames);
    // returns how many ran.
    int RunUntilIdle(int limit = 600) {
        int frames = 0;
        // Needs AddSwipeSurface first, since it asks the presenter. An idle queue returns 0 at
        // once. The limit keeps a queue that never empties from hanging the test; 600 frames are
        // ten seconds of game time by default. A result equal to `limit` can mean the queue is
        // still busy.
        while (presenter_->GetInvoker().Executing() && frames < limit) {
            RunFrame();
            ++frames;
        }
        return frames;
    }

private:
    host::SceneObject& AddCube(const char* kind, const char* tag, int x, int y) {
        host::SceneObject& cube =
            host_->CreateObject(std::string(kind) + " (" + std::to_string(x) + "," + std::to_string(y) + ")");
        cube.SetTag(tag);
        cube.GetTransform().SetPosition(host::Vec3(static_cast<float>(x), static_cast<float>(y), 0.0f));
        // The box measures 1 on each side around the cell's position, so a cube at x = 4 reaches
        // from 3.5 to 4.5 and touches its neighbour at 3 without a gap.
        cube.AddComponent<host::BoxCollider>(host::Vec3(1.0f));
        return cube;
    }
    host::TextLabel& AddLabel(host::SceneObject& cube) {
        return host_->CreateObject("label", &cube).AddComponent<host::TextLabel>();
    }

    BoardSettings settings_;
    // Optional so that the constructor's body can create the host and the destructor can end it at
    // a chosen point.
    std::optional<host::Host> host_;
    // None of these four pointers owns its object. They are valid as long as the host lives and
    // the object has not been destroyed.
    NumberCubes::GameConfig* config_ = nullptr;
    NumberCubes::Player* player_ = nullptr;
    NumberCubes::SwipeInputHandler* handler_ = nullptr;
    NumberCubes::PlayerPresenter* presenter_ = nullptr;
};

}  // namespace testing_support
