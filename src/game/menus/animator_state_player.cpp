/*
 * Starts an authored animator state and reports its length, and describes the three authored
 * fields under the names declared as constants in the class.
 */
#include "game/menus/animator_state_player.h"

#include "host/assets/describe.h"

namespace MenuSystem {

float AnimatorStatePlayer::Play() const {
    host::Animator* target = animator.Get();
    // Checked first because the length returned below is that of whatever state is current, which
    // could be a different one if the requested state did not exist.
    if (!target || !target->HasState(layerIndex, animatorState)) return 0.0f;
    target->Play(animatorState, layerIndex);
    // The zero-second step makes the new state current before its length is read.
    target->Update(0.0f);
    return target->CurrentStateLength(layerIndex);
}

const host::TypeDescription& AnimatorStatePlayer::Describe() {
    static const host::TypeDescription type =
        host::DescribeType<AnimatorStatePlayer>("AnimatorStatePlayer")
            .Field(std::string(AnimatorPropertyName), &AnimatorStatePlayer::animator)
            .Field(std::string(LayerIndexPropertyName), &AnimatorStatePlayer::layerIndex)
            .Field(std::string(AnimatorStatePropertyName), &AnimatorStatePlayer::animatorState)
            .Build();
    return type;
}

}  // namespace MenuSystem
