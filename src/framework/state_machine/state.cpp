/*
 * Keeps a state's enabled flag in step with its enter and exit hooks; Setup comes first, since it
 * stores the machine reference.
 */
#include "framework/state_machine/state.h"

#include "framework/state_machine/state_machine.h"
#include "host/assets/describe.h"

namespace Lumfield::Ostrel::StateMachine {

void State::Setup(::Lumfield::Ostrel::StateMachine::StateMachine& stateMachine) {
    // The full qualification is needed because inside State the plain name means this member, not
    // the class.
    StateMachine = host::Ref<::Lumfield::Ostrel::StateMachine::StateMachine>(&stateMachine);
    SetEnabled(false);
}

void State::Enter() {
    SetEnabled(true);
    OnEnter();
}

void State::Exit() {
    SetEnabled(false);
    OnExit();
}

const host::TypeDescription& State::Describe() {
    static const host::TypeDescription type = host::DescribeType<State>("State").Build();
    return type;
}

}  // namespace Lumfield::Ostrel::StateMachine
