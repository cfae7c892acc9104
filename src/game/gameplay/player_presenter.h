#pragma once

#include <vector>

#include "framework/levels/level_completed_event.h"
#include "game/commands/invoker.h"
#include "game/gameplay/player.h"
#include "game/input/i_swipe_input_listener.h"
#include "game/input/swipe_input_handler.h"
#include "host/core/connection.h"
#include "host/core/ref.h"
#include "host/physics/raycast_hit.h"
#include "host/scene/component.h"
#include "host/scene/tag_table.h"
#include "host/tweens/tween.h"

namespace host {
class TypeDescription;
}

namespace NumberCubes {

// Turns swipes into slides of the player's cube. A slide is decided at once
// from one ray cast along the swipe: a move to the cell in front of each
// operator in the path followed by the eat, until a wall (a move to the cell
// in front of it) or the player's cube is eaten. The invoker plays the
// commands out. A swipe that arrives while commands run is remembered for
// 0.3 s and replayed as soon as the queue is idle. At the end of the level
// the presenter disables itself; queued commands still finish. A swipe into
// a wall right in front of the cube moves nothing and bumps the cube
// (wall_bump.h); the next slide completes the bump before it starts.
class GameConfig;

class PlayerPresenter : public host::Component, public ISwipeInputListener {
public:
    // The authored fields, for assets.
    static const host::TypeDescription& Describe();

    PlayerPresenter() = default;
    PlayerPresenter(SwipeInputHandler* inputHandler, Player* player) : inputHandler(inputHandler), player(player) {}

    void OnSwipe(host::Vec2 swipeDirection) override;

    const Invoker& GetInvoker() const { return _invoker; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    using LevelCompletedEvent = Lumfield::Ostrel::Common::LevelManagement::Events::LevelCompletedEvent;

    void PerformSlide(host::Vec2 swipeDirection);
    void OnLevelCompleted(host::Object* sender, LevelCompletedEvent e);

    host::Ref<SwipeInputHandler> inputHandler;
    host::Ref<Player> player;

    static constexpr float _slideMemoryDuration = 0.3f;
    Invoker _invoker;
    host::Vec2 _swipeMemory{0.0f};
    float _slideMemoryTimer = 0.0f;
    // Kept between slides so that resolving one allocates nothing.
    std::vector<host::RaycastHit> _hits;
    // The tags a slide stops at as sets of the host's tags, read from the
    // configuration at the first slide after the presenter is enabled.
    struct StopTags {
        host::TagSet walls;
        host::TagSet operators;
        host::TagSet either;
    };
    const StopTags& StoppingTags(const GameConfig& config);
    StopTags _stopTags;
    bool _stopTagsRead = false;
    host::TweenHandle _wallBump;
    // Held while enabled.
    host::Connection _swipes;
    host::Connection _levelCompleted;
};

}  // namespace NumberCubes
