/*
 * Turns the outcome of a level into a state change. While enabled it holds one subscription to
 * LevelCompletedEvent on the event bus; each event picks a target state by its success flag and
 * hands it to the state machine. The references are resolved at each event, not at enabling, so a
 * missing one shows only when a level ends.
 */
#include "game/states/game_runner.h"

#include "framework/core/event_bus.h"
#include "host/assets/describe.h"
#include "host/host.h"

namespace NumberCubes {

using Lumfield::Ostrel::Common::EventBus::EventBus;
using Lumfield::Ostrel::Common::EventBus::MakeListener;
using Lumfield::Ostrel::Common::LevelManagement::Events::LevelCompletedEvent;

void GameRunner::OnEnable() {
    // The listener is bound to this object, so the connection is kept for OnDisable to drop.
    _levelCompleted = EventBus<LevelCompletedEvent>::Connect(MakeListener<&GameRunner::OnLevelCompleted>(this));
}

void GameRunner::OnDisable() { _levelCompleted.Disconnect(); }

void GameRunner::OnLevelCompleted(host::Object* /*sender*/, LevelCompletedEvent e) {
    Lumfield::Ostrel::StateMachine::StateMachine* machine = stateMachine.Get();
    const Lumfield::Ostrel::StateMachine::State* target =
        e.IsSuccess() ? static_cast<const Lumfield::Ostrel::StateMachine::State*>(successState.Get()) : failState.Get();
    // Only the state this outcome needs is checked: a won level moves on even when failState is
    // unset.
    if (!machine || !target) {
        GetHost().Log().Error("GameRunner: " + ObjectName() + " lacks its " +
                                 (!machine ? "state machine" : e.IsSuccess() ? "success state" : "fail state"));
        return;
    }
    machine->TransitionTo(*target);
}

const host::TypeDescription& GameRunner::Describe() {
    static const host::TypeDescription type = host::DescribeType<GameRunner>("GameRunner")
                                                  .Field("stateMachine", &GameRunner::stateMachine)
                                                  .Field("failState", &GameRunner::failState)
                                                  .Field("successState", &GameRunner::successState)
                                                  .Build();
    return type;
}

}  // namespace NumberCubes
