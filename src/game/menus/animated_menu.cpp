/*
 * Plays a menu's entry and outro animations as coroutines and switches its touches around them.
 * Touches go off on creation, come on when the entry's wait is over and go off again as the outro
 * begins. Each animation state's Play returns the length that the coroutine then waits out.
 */
#include "game/menus/animated_menu.h"

#include "host/assets/describe.h"
#include "host/assets/field_rules.h"
#include "host/scene/scene_object.h"

namespace MenuSystem {

void AnimatedMenu::OnCreate() {
    // Must come first, because SetInteractable works through this handle and does nothing while it
    // is empty.
    _graphicRaycaster = host::Ref<host::TouchRaycaster>(GetComponent<host::TouchRaycaster>());
    SetInteractable(false);
}

void AnimatedMenu::SetInteractable(bool interactable) {
    if (host::TouchRaycaster* raycaster = _graphicRaycaster.Get()) raycaster->SetEnabled(interactable);
}

host::Task<> AnimatedMenu::EntryAnimationAsync() { return EntryAnimation(host::Ref<AnimatedMenu>(this)); }

host::Task<> AnimatedMenu::OutroAnimationAsync() { return OutroAnimation(host::Ref<AnimatedMenu>(this)); }

// Static coroutines holding the menu by handle: the menu may be destroyed
// while they wait, and then they only finish.
host::Task<> AnimatedMenu::EntryAnimation(host::Ref<AnimatedMenu> menu) {
    const float length = menu->entryAnimState.Play();
    co_await host::WaitForSeconds(length);
    if (AnimatedMenu* shown = menu.Get()) shown->SetInteractable(true);
}

host::Task<> AnimatedMenu::OutroAnimation(host::Ref<AnimatedMenu> menu) {
    // Done before the wait, so the menu takes no touches while it animates out.
    menu->SetInteractable(false);
    const float length = menu->outroAnimState.Play();
    co_await host::WaitForSeconds(length);
}

const host::TypeDescription& AnimatedMenu::Describe() {
    // Built on the first call and shared afterwards. The quoted names are the authored keys, so
    // they must match the menu files.
    static const host::TypeDescription type = host::DescribeType<AnimatedMenu>("AnimatedMenu")
                                                  .Field("entryAnimState", &AnimatedMenu::entryAnimState)
                                                  .Field("outroAnimState", &AnimatedMenu::outroAnimState)
                                                  .Field("delayInSec", &AnimatedMenu::delayInSec,
                                                         host::MustNotBeNegative)
                                                  .Build();
    return type;
}

}  // namespace MenuSystem
