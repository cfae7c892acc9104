#pragma once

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

// Plays the tutorial: the first listed cube eaten moves the finger hint on,
// the second listed cube eaten wins, whatever else is left. The tutorial
// cannot be lost. As in GamePlayState, destructions count whatever state the
// machine is in, except during the level's own teardown.
class TutorialGamePlayState final : public StateWithMatchingMenu<TutorialGamePlayMenu> {
public:
    // Authored: "menu", "cubes" (at least two; only the first two are used).
    static const host::TypeDescription& Describe();

    void OnFirstCubeDestroyed();
    void OnSecondCubeDestroyed();

protected:
    void OnCreate() override;
    // Stops listening to the cubes.
    void OnDestroy() override { _destroyNotices.clear(); }

private:
    std::vector<host::Ref<host::SceneObject>> cubes;
    host::Ref<host::SceneObject> _player;
    std::vector<host::Connection> _destroyNotices;
};

}  // namespace NumberCubes
