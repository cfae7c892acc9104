#pragma once

#include "host/core/ref.h"
#include "host/scene/component.h"

namespace host {
class TypeDescription;
}

namespace Lumfield::Ostrel::StateMachine {

class StateMachine;

// One state of a StateMachine. A state is its component's enabled flag: the
// machine enables the active state and disables every other one. Entering
// and leaving toggle the flag first, so a concrete state's OnEnable runs
// before its OnEnter and its OnDisable before its OnExit.
class State : public host::Component {
public:
    // No authored fields; described so that states can be referenced.
    static const host::TypeDescription& Describe();

    // Links the state to its machine and disables it.
    void Setup(::Lumfield::Ostrel::StateMachine::StateMachine& stateMachine);
    // Enables the component, then OnEnter().
    void Enter();
    // Disables the component, then OnExit().
    void Exit();

protected:
    virtual void OnEnter() = 0;
    virtual void OnExit() = 0;

    // The machine that owns this state.
    host::Ref<::Lumfield::Ostrel::StateMachine::StateMachine> StateMachine;
};

}  // namespace Lumfield::Ostrel::StateMachine
