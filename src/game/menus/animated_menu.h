#pragma once

#include "game/menus/animator_state_player.h"
#include "host/core/ref.h"
#include "host/scene/component.h"
#include "host/tasks/task.h"
#include "host/ui/canvas.h"

namespace host {
class TypeDescription;
}

namespace MenuSystem {

// A screen with an entry and an outro animation that takes touches only
// while it is fully shown: from the end of its entry animation to the start
// of its outro. Touches are switched through the TouchRaycaster on the
// menu's own object (a menu without one animates all the same). The
// AnimatedMenuManager opens and closes menus; a menu's object is normally
// authored inactive and is activated when it opens.
class AnimatedMenu : public host::Component {
public:
    // Authored: "entryAnimState", "outroAnimState", "delayInSec" (not
    // negative: a menu that says so fails to load).
    static const host::TypeDescription& Describe();

    // Seconds to wait before the menu is shown (not negative).
    float DelayInSec() const { return delayInSec; }

    // Plays the entry animation; completes when its length has passed (game
    // time), turning touches on.
    host::Task<> EntryAnimationAsync();
    // Turns touches off and plays the outro; completes when its length has
    // passed.
    host::Task<> OutroAnimationAsync();

protected:
    AnimatedMenu() = default;
    AnimatedMenu(AnimatorStatePlayer entryAnimState, AnimatorStatePlayer outroAnimState, float delayInSec = 0.0f)
        : entryAnimState(entryAnimState), outroAnimState(outroAnimState), delayInSec(delayInSec) {}

    // Finds the ray-caster and turns touches off.
    void OnCreate() override;

private:
    void SetInteractable(bool interactable);
    static host::Task<> EntryAnimation(host::Ref<AnimatedMenu> menu);
    static host::Task<> OutroAnimation(host::Ref<AnimatedMenu> menu);

    AnimatorStatePlayer entryAnimState;
    AnimatorStatePlayer outroAnimState;
    float delayInSec = 0.0f;
    host::Ref<host::TouchRaycaster> _graphicRaycaster;
};

}  // namespace MenuSystem
