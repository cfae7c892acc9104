/*
 * Runs the tutorial from the destruction of two authored cubes. OnCreate hooks one handler to each
 * cube and keeps the connections; the first handler advances the menu's finger hint, the second
 * declares the level won. Both ignore destructions that come from the level's teardown.
 */
#include "game/states/tutorial_game_play_state.h"

#include <string>

#include "game/gameplay/game_config.h"
#include "game/states/level_verdict.h"
#include "host/assets/describe.h"
#include "host/host.h"

namespace NumberCubes {

void TutorialGamePlayState::OnCreate() {
    _player = host::Ref<host::SceneObject>(GetHost().FindWithTag(GameConfig::Instance().PlayerTag));
    // A list that is too short and an entry that resolves to nothing both end as null, so the
    // checks below treat them alike.
    host::SceneObject* first = cubes.size() > 0 ? cubes[0].Get() : nullptr;
    host::SceneObject* second = cubes.size() > 1 ? cubes[1].Get() : nullptr;
    // A missing cube is logged but does not stop the other from being hooked: with only the second
    // present, the level can still be won.
    if (!first || !second) {
        GetHost().Log().Error("TutorialGamePlayState: " + ObjectName() + " needs two cubes, has " +
                                 std::to_string((first ? 1 : 0) + (second ? 1 : 0)));
    }
    if (first)
        _destroyNotices.push_back(ListenToDestruction(*first, *this, &TutorialGamePlayState::OnFirstCubeDestroyed));
    if (second)
        _destroyNotices.push_back(ListenToDestruction(*second, *this, &TutorialGamePlayState::OnSecondCubeDestroyed));
}

void TutorialGamePlayState::OnFirstCubeDestroyed() {
    if (IsLevelTeardown(*this)) return;
    if (TutorialGamePlayMenu* shown = menu.Get()) shown->HandleFingerAnim();
}

// The order is not checked: destroying the second cube first wins at once, without the hint having
// moved.
void TutorialGamePlayState::OnSecondCubeDestroyed() {
    if (IsLevelTeardown(*this)) return;
    DeclareLevelComplete(true, "TutorialGamePlayState");
}

const host::TypeDescription& TutorialGamePlayState::Describe() {
    static const host::TypeDescription type = host::DescribeType<TutorialGamePlayState>("TutorialGamePlayState")
                                                  .Base<Lumfield::Ostrel::StateMachine::State>()
                                                  .Field("menu", &TutorialGamePlayState::menu)
                                                  .Field("cubes", &TutorialGamePlayState::cubes)
                                                  .Build();
    return type;
}

}  // namespace NumberCubes
