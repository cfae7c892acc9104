/*
 * Fills the host's type registry with the descriptions of the game's component and asset types,
 * and gives it the reader for board blocks. Nearly all types are named one by one, so a new one
 * needs both its include and its own Add line. The concrete operator components are the exception:
 * AddOperatorKinds walks the cube kinds' table and adds one for each row that has an operator
 * kind. Nothing is kept here between calls; the results go into the registry passed in.
 */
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
#include "game/menus/animated_menu.h"
#include "game/menus/animated_menu_manager.h"
#include "game/menus/game_menus.h"
#include "game/panels/button_keys.h"
#include "game/panels/end_game_panel_view.h"
#include "game/panels/fail_panel_view.h"
#include "game/panels/level_rule.h"
#include "game/panels/player_screen_anchor.h"
#include "game/panels/success_panel_view.h"
#include "game/panels/tutorial_game_play_panel.h"
#include "game/panels/ui_finger.h"
#include "game/play/board_advisor.h"
#include "game/play/play_hud.h"
#include "game/states/end_game_states.h"
#include "game/states/game_play_state.h"
#include "game/states/game_runner.h"
#include "game/states/tutorial_game_play_state.h"
#include "game/view/board_camera.h"

namespace NumberCubes {

void RegisterGameTypes(host::TypeRegistry& types) {
    types.Add(GameConfig::Describe());
    types.Add(NumberHolder::Describe());
    // Registers NumberOperator itself, whose description holds the numberHolder field; the
    // concrete operators come from the next call.
    types.Add(NumberOperator::Describe());
    // With the table as it stands this adds the operators of the adder, multiplier and divider
    // rows, in that order. A new row with an operator kind is picked up without another line here,
    // while the empty, wall and player rows add nothing.
    AddOperatorKinds(types);
    types.Add(OnDestroyNotifier::Describe());
    types.Add(Player::Describe());
    types.Add(PlayerNumberHolder::Describe());
    types.Add(PlayerNumberObserver::Describe());
    types.Add(PlayerPresenter::Describe());
    types.Add(RunnerController::Describe());
    types.Add(SwipeInputHandler::Describe());
    types.Add(JellyMesh::Describe());
    types.Add(OldJellyMesh::Describe());
    types.Add(MenuSystem::AnimatedMenu::Describe());
    types.Add(MenuSystem::AnimatedMenuManager::Describe());
    types.Add(GamePlayMenu::Describe());
    types.Add(FailMenu::Describe());
    types.Add(SuccessMenu::Describe());
    types.Add(TutorialGamePlayMenu::Describe());
    types.Add(EndGamePanelView::Describe());
    types.Add(FailPanelView::Describe());
    types.Add(SuccessPanelView::Describe());
    types.Add(BoardAdvisor::Describe());
    types.Add(PlayHud::Describe());
    types.Add(TutorialGamePlayPanel::Describe());
    types.Add(LevelRule::Describe());
    types.Add(LevelRuleLabel::Describe());
    types.Add(ButtonKeys::Describe());
    types.Add(PlayerScreenAnchor::Describe());
    types.Add(UIFinger::Describe());
    types.Add(GamePlayState::Describe());
    types.Add(TutorialGamePlayState::Describe());
    types.Add(FailState::Describe());
    types.Add(SuccessState::Describe());
    types.Add(GameRunner::Describe());
    types.Add(BoardLegend::Describe());
    types.Add(BoardCamera::Describe());
    // The reader is handed over under the block's key and is not run here.
    types.AddObjectSource(std::string(kBoardBlockKey), ReadBoardBlock);
}

}  // namespace NumberCubes
