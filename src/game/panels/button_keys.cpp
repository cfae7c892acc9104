/*
 * Turns a key press into a button click by polling the keys each frame and then testing whether a
 * touch could get through.
 */
#include "game/panels/button_keys.h"

#include "host/assets/describe.h"
#include "host/host.h"
#include "host/scene/scene_object.h"
#include "host/ui/canvas.h"

namespace NumberCubes {

bool ButtonKeys::TakesTouches() const {
    const host::Button* pressed = button.Get();
    if (!pressed || !pressed->IsActiveAndEnabled() || !pressed->Interactable()) return false;
    const host::Canvas* canvas = pressed->GetSceneObject().GetComponentInParent<host::Canvas>();
    if (!canvas || !canvas->IsActiveAndEnabled()) return false;
    // The ray-caster is looked for on the canvas's own object; AnimatedMenu switches the one on
    // the menu's object.
    const host::TouchRaycaster* raycaster = canvas->GetComponent<host::TouchRaycaster>();
    return raycaster && raycaster->IsActiveAndEnabled();
}

void ButtonKeys::OnUpdate() {
    const host::InputSystem& input = GetHost().Input();
    // Both keys going down in one frame still give a single click.
    if (!input.KeyWentDown(host::Key::Enter) && !input.KeyWentDown(host::Key::Space)) return;
    // This also proves that the button exists, which the dereferences below rely on.
    if (!TakesTouches()) return;
    host::PointerEventData press = input.NewPointerEventData();
    press.pressObject = host::Ref<host::SceneObject>(button->GetSceneObject());
    button->OnPointerClick(press);
}

const host::TypeDescription& ButtonKeys::Describe() {
    static const host::TypeDescription type =
        host::DescribeType<ButtonKeys>("ButtonKeys").Field("button", &ButtonKeys::button).Build();
    return type;
}

}  // namespace NumberCubes
