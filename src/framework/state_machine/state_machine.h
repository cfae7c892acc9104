#pragma once

#include <cstdint>
#include <vector>

#include "framework/state_machine/state.h"
#include "host/core/ref.h"
#include "host/scene/component.h"

namespace host {
class TypeDescription;
}

namespace Lumfield::Ostrel::StateMachine {

// Keeps exactly one of an authored, ordered list of states active. Index 0
// is entered before the machine's first frame; later switches go by index,
// by identity or to the next state in the list.
//
// Lifecycle: at creation every state is linked and disabled (none entered);
// before the first frame the state at the current index is entered; a
// disable exits the current state and a later enable enters it again, so
// the index survives a disable.
class StateMachine final : public host::Component {
public:
    // Authored: "states" (a list of State components).
    static const host::TypeDescription& Describe();

    StateMachine() = default;
    explicit StateMachine(std::vector<host::Ref<State>> states) : states(std::move(states)) {}

    // The state at the current index, or nullptr when the index lies outside
    // the list (or that state is gone).
    State* CurrentState() const;
    std::int32_t CurrentStateIndex() const { return _currentStateIndex; }
    const std::vector<host::Ref<State>>& States() const { return states; }

    // Stores the index first, then exits the old state and enters the state
    // at the (re-read) current index: code inside the old state's OnExit
    // already sees the new CurrentState. The index must lie inside the list.
    void TransitionAt(std::int32_t index);
    // The first position holding `state` (by identity). Throws
    // std::runtime_error "Given State does not exist in StateMachine!" when
    // the list does not hold it; nothing changes then.
    void TransitionTo(const State& state);
    // The next state in the list, wrapping to index 0 after the last.
    void TransitionToNextState();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

private:
    // The live state at `index`, or nullptr.
    State* StateAt(std::int32_t index) const;
    void EnterCurrent();
    void ExitCurrent();

    std::vector<host::Ref<State>> states;
    std::int32_t _currentStateIndex = 0;
    bool _started = false;
};

}  // namespace Lumfield::Ostrel::StateMachine
