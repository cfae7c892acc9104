#pragma once

#include <cstdint>
#include <string_view>

#include "game/menus/animator_hash.h"
#include "host/animation/animator.h"
#include "host/core/ref.h"

namespace host {
class TypeDescription;
}

namespace MenuSystem {

// Plays one state of an animator layer and tells how long it lasts. A plain
// authored value ("animator", "layerIndex", "animatorState": the state's
// name or its hash).
class AnimatorStatePlayer {
public:
    static const host::TypeDescription& Describe();
    static constexpr std::string_view AnimatorPropertyName = "animator";
    static constexpr std::string_view LayerIndexPropertyName = "layerIndex";
    static constexpr std::string_view AnimatorStatePropertyName = "animatorState";

    AnimatorStatePlayer() = default;
    AnimatorStatePlayer(host::Animator* animator, std::int32_t layerIndex, std::int32_t animatorState)
        : animator(animator), layerIndex(layerIndex), animatorState(animatorState) {}

    // Plays the state at once (the animator advances by 0 seconds, so it is
    // the layer's current state and its first pose shows) and returns the
    // current state's length in seconds. Plays nothing and returns 0 when
    // the animator is gone or lacks the state on that layer.
    float Play() const;

    host::Animator* Animator() const { return animator.Get(); }
    std::int32_t LayerIndex() const { return layerIndex; }
    std::int32_t AnimatorState() const { return animatorState; }

private:
    host::Ref<host::Animator> animator;
    std::int32_t layerIndex = 0;
    AnimatorHash animatorState;
};

}  // namespace MenuSystem
