/*
 * Describes the two end-of-level states to the host; their behaviour comes from the EndGameState
 * template.
 */
#include "game/states/end_game_states.h"

#include "host/assets/describe.h"

namespace NumberCubes {

// The base named is State itself, not the templates in between, so the inherited menu handle has
// to be listed here.
const host::TypeDescription& FailState::Describe() {
    static const host::TypeDescription type = host::DescribeType<FailState>("FailState")
                                                  .Base<Lumfield::Ostrel::StateMachine::State>()
                                                  .Field("menu", &FailState::menu)
                                                  .Build();
    return type;
}

// Lists its menu for the same reason as FailState.
const host::TypeDescription& SuccessState::Describe() {
    static const host::TypeDescription type = host::DescribeType<SuccessState>("SuccessState")
                                                  .Base<Lumfield::Ostrel::StateMachine::State>()
                                                  .Field("menu", &SuccessState::menu)
                                                  .Build();
    return type;
}

}  // namespace NumberCubes
