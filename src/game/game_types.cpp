#include "game/game_types.h"

#include <string>

#include "host/assets/type_registry.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/number_holder.h"
#include "game/gameplay/number_operator.h"
#include "game/gameplay/on_destroy_notifier.h"
#include "game/gameplay/player.h"
#include "game/gameplay/player_number_holder.h"
#include "game/gameplay/player_number_observer.h"
#include "game/gameplay/player_presenter.h"
#include "game/input/runner_controller.h"
#include "game/input/swipe_input_handler.h"
#include "game/jelly/jelly_mesh.h"
#include "game/jelly/old_jelly_mesh.h"
#include "game/levels/board_legend.h"
#include "game/levels/board_source.h"

namespace NumberCubes {

void RegisterGameTypes(host::TypeRegistry& types) {
    types.Add(GameConfig::Describe());
    types.Add(NumberHolder::Describe());
    types.Add(NumberOperator::Describe());
    types.Add(NumberAdder::Describe());
    types.Add(NumberMultiplier::Describe());
    types.Add(NumberDivider::Describe());
    types.Add(OnDestroyNotifier::Describe());
    types.Add(Player::Describe());
    types.Add(PlayerNumberHolder::Describe());
    types.Add(PlayerNumberObserver::Describe());
    types.Add(PlayerPresenter::Describe());
    types.Add(RunnerController::Describe());
    types.Add(SwipeInputHandler::Describe());
    types.Add(JellyMesh::Describe());
    types.Add(OldJellyMesh::Describe());
    types.Add(BoardLegend::Describe());
    types.AddObjectSource(std::string(kBoardBlockKey), ReadBoardBlock);
}

}  // namespace NumberCubes
