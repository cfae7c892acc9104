#pragma once

#include <cstdint>

#include "game/menus/animator_hash.h"
#include "host/animation/animator.h"
#include "host/core/ref.h"
#include "host/scene/component.h"

namespace host {
class TypeDescription;
}

namespace NumberCubes {

// The tutorial's hint: an animated finger showing the player what to do.
// Its animator's authored transitions decide what the finger shows after
// the trigger that HandleFingerAnim sets.
class TutorialGamePlayPanel final : public host::Component {
public:
    // Authored: "fingerAnimator", "_firstCubeDestroyed" (the trigger's name
    // or hash; "FirstCubeDestroyed" unless authored).
    static const host::TypeDescription& Describe();
    static constexpr const char* kDefaultTrigger = "FirstCubeDestroyed";

    // Sets the trigger on the finger's animator: the hint's next step.
    void HandleFingerAnim();

    std::int32_t FirstCubeDestroyedTrigger() const { return _firstCubeDestroyed; }

private:
    host::Ref<host::Animator> fingerAnimator;
    MenuSystem::AnimatorHash _firstCubeDestroyed = MenuSystem::AnimatorHash::OfName(kDefaultTrigger);
};

}  // namespace NumberCubes
