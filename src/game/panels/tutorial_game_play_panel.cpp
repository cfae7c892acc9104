/*
 * Fires the authored trigger on the finger's animator and registers the component's two authored
 * fields under their serialized names. Without an assigned animator the call logs an error naming
 * the object and changes nothing.
 */
#include "game/panels/tutorial_game_play_panel.h"

#include "host/assets/describe.h"
#include "host/host.h"

namespace NumberCubes {

void TutorialGamePlayPanel::HandleFingerAnim() {
    host::Animator* animator = fingerAnimator.Get();
    if (!animator) {
        GetHost().Log().Error("TutorialGamePlayPanel: " + ObjectName() + " has no finger animator");
        return;
    }
    animator->SetTrigger(_firstCubeDestroyed);
}

const host::TypeDescription& TutorialGamePlayPanel::Describe() {
    static const host::TypeDescription type =
        host::DescribeType<TutorialGamePlayPanel>("TutorialGamePlayPanel")
            .Field("fingerAnimator", &TutorialGamePlayPanel::fingerAnimator)
            .Field("_firstCubeDestroyed", &TutorialGamePlayPanel::_firstCubeDestroyed)
            .Build();
    return type;
}

}  // namespace NumberCubes
