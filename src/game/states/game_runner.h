#pragma once

#include "framework/levels/level_completed_event.h"
#include "framework/state_machine/state_machine.h"
#include "game/states/end_game_states.h"
#include "host/core/connection.h"
#include "host/core/ref.h"
#include "host/scene/component.h"

namespace host {
class TypeDescription;
}

namespace NumberCubes {

// Moves the game's state machine to the success or the fail state when a
// level is declared complete (LevelCompletedEvent), while it is enabled.
class GameRunner final : public host::Component {
public:
    // Authored: "stateMachine", "failState", "successState".
    static const host::TypeDescription& Describe();

    // Only IsSuccess is read.
    void OnLevelCompleted(host::Object* sender,
                          Lumfield::Ostrel::Common::LevelManagement::Events::LevelCompletedEvent e);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    host::Ref<Lumfield::Ostrel::StateMachine::StateMachine> stateMachine;
    host::Ref<FailState> failState;
    host::Ref<SuccessState> successState;
    host::Connection _levelCompleted;  // held while enabled
};

}  // namespace NumberCubes
