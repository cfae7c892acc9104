/*
 * Keeps the enabled State in step with _currentStateIndex: the lifecycle hooks and the transitions
 * enter and leave states through the live State found at an index. OnCreate links every state to
 * the machine, OnStart makes the first entry and sets _started, and from then on OnEnable
 * re-enters what OnDisable left. An empty slot is logged once at creation and is skipped whenever
 * it would be entered or exited.
 */
#include "framework/state_machine/state_machine.h"

#include <stdexcept>
#include <string>

#include "framework/utility/sequence_extensions.h"
#include "host/assets/describe.h"
#include "host/host.h"

namespace Lumfield::Ostrel::StateMachine {

State* StateMachine::StateAt(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= states.size()) return nullptr;
    return states[static_cast<std::size_t>(index)].Get();
}

State* StateMachine::CurrentState() const { return StateAt(_currentStateIndex); }

void StateMachine::EnterCurrent() {
    if (State* state = CurrentState()) state->Enter();
}

void StateMachine::ExitCurrent() {
    if (State* state = CurrentState()) state->Exit();
}

void StateMachine::TransitionAt(std::int32_t index) {
    const std::int32_t oldIndex = _currentStateIndex;
    _currentStateIndex = index;
    // The old state is looked up by the saved index because the field already names the new one.
    // EnterCurrent reads the field again, so a transition made inside OnExit decides which state
    // is entered here.
    if (State* old = StateAt(oldIndex)) old->Exit();
    EnterCurrent();
}

void StateMachine::TransitionTo(const State& state) {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].Get() == &state) {
            TransitionAt(static_cast<std::int32_t>(i));
            return;
        }
    }
    throw std::runtime_error("Given State does not exist in StateMachine!");
}

void StateMachine::TransitionToNextState() {
    // An empty list has no next state.
    if (states.empty()) return;
    // With three states, index 2 leads back to 0.
    TransitionAt(Common::Utility::Extensions::GetNextIndexCircular(states, _currentStateIndex));
}

void StateMachine::OnCreate() {
    if (states.empty()) GetHost().Log().Error("StateMachine: " + ObjectName() + " has no states");
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (State* state = states[i].Get()) {
            state->Setup(*this);
        } else {
            // A missing entry does not stop the loop, so the states after it are still linked and
            // disabled.
            GetHost().Log().Error("StateMachine: state " + std::to_string(i) + " of " + ObjectName() +
                                     " is missing");
        }
    }
}

void StateMachine::OnEnable() {
    // Before OnStart has run, enabling enters nothing; otherwise the first state would be entered
    // here and again in OnStart.
    if (_started) EnterCurrent();
}

void StateMachine::OnStart() {
    _started = true;
    EnterCurrent();
}

void StateMachine::OnDisable() { ExitCurrent(); }

const host::TypeDescription& StateMachine::Describe() {
    static const host::TypeDescription type =
        host::DescribeType<StateMachine>("StateMachine").Field("states", &StateMachine::states).Build();
    return type;
}

}  // namespace Lumfield::Ostrel::StateMachine
