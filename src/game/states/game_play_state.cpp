/*
 * Decides the level from destruction notices: the player's cube destroyed is a loss, the last
 * operator cube destroyed is a win. The objects are looked up by tag once, in OnCreate, and the
 * handlers do the rest. Whichever verdict comes first sets _finished, after which both handlers
 * ignore further notices.
 */
#include "game/states/game_play_state.h"

#include "game/gameplay/game_config.h"
#include "game/states/level_verdict.h"
#include "host/assets/describe.h"
#include "host/host.h"

namespace NumberCubes {

void GamePlayState::OnCreate() {
    const GameConfig& config = GameConfig::Instance();
    host::Host& host = GetHost();
    _player = host::Ref<host::SceneObject>(host.FindWithTag(config.PlayerTag));
    for (host::SceneObject* cube : host.FindAllWithTag(config.NumberOperatorTag)) _cubes.emplace_back(cube);

    if (host::SceneObject* player = _player.Get()) {
        _destroyNotices.push_back(ListenToDestruction(*player, *this, &GamePlayState::OnPLayerDestroyed));
    } else {
        host.Log().Error("GamePlayState: no object is tagged '" + config.PlayerTag +
                            "'; the level cannot be lost");
    }
    for (const host::Ref<host::SceneObject>& cube : _cubes)
        _destroyNotices.push_back(ListenToDestruction(*cube, *this, &GamePlayState::OnCubeDestroyed));
    // Counts the cubes present at creation; one added later is neither counted nor listened to.
    _cubeCount = static_cast<std::int32_t>(_cubes.size());
}

void GamePlayState::OnCubeDestroyed() {
    if (_finished) return;
    --_cubeCount;
    // With three cubes the count goes 2, 1, 0 and the third notice wins. Cubes destroyed by a
    // level's teardown still lower the count but declare nothing.
    if (_cubeCount == 0 && !IsLevelTeardown(*this)) Declare(true);
}

void GamePlayState::OnPLayerDestroyed() {
    if (_finished || IsLevelTeardown(*this)) return;
    Declare(false);
}

void GamePlayState::Declare(bool isSuccess) {
    // The verdict is final even when something listening to it fails.
    struct MarkFinished {
        bool& finished;
        ~MarkFinished() { finished = true; }
    } mark{_finished};
    // mark's destructor runs on return and on an exception alike, so _finished is set once this
    // call is over.
    DeclareLevelComplete(isSuccess, "GamePlayState");
}

const host::TypeDescription& GamePlayState::Describe() {
    static const host::TypeDescription type = host::DescribeType<GamePlayState>("GamePlayState")
                                                  .Base<Lumfield::Ostrel::StateMachine::State>()
                                                  .Field("menu", &GamePlayState::menu)
                                                  .Build();
    return type;
}

}  // namespace NumberCubes
