#pragma once

#include <cstdint>
#include <vector>

#include "game/menus/game_menus.h"
#include "game/states/state_with_matching_menu.h"
#include "host/core/connection.h"
#include "host/core/ref.h"
#include "host/scene/scene_object.h"

namespace host {
class TypeDescription;
}

namespace NumberCubes {

// Plays a level: counts the operator cubes still on the board and watches
// the player's cube. The last operator cube destroyed wins the level; the
// player's cube destroyed first loses it. The first verdict is final.
//
// The cubes are found by their tags (GameConfig) once, at creation, and each
// gets an OnDestroyNotifier of its own; cubes made later are not counted.
// Every destruction before the verdict counts, whatever state the machine is
// in; only the level's own teardown (this state destroyed with its level, or
// the host shutting down) declares nothing, so a level torn down or replaced
// leaves no verdict behind.
class GamePlayState final : public StateWithMatchingMenu<GamePlayMenu> {
public:
    // Authored: "menu".
    static const host::TypeDescription& Describe();

    // Listeners of the cubes' destroy notifiers.
    void OnCubeDestroyed();
    void OnPLayerDestroyed();

    std::int32_t CubeCount() const { return _cubeCount; }
    bool Finished() const { return _finished; }

protected:
    void OnCreate() override;
    // Stops listening to the cubes.
    void OnDestroy() override { _destroyNotices.clear(); }

private:
    // Declares the level complete, then marks this state finished.
    void Declare(bool isSuccess);

    host::Ref<host::SceneObject> _player;
    std::vector<host::Ref<host::SceneObject>> _cubes;
    std::int32_t _cubeCount = 0;
    bool _finished = false;
    std::vector<host::Connection> _destroyNotices;
};

}  // namespace NumberCubes
