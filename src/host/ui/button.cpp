/*
 * Passes a pointer click on to the listeners of the click event, and describes the button's
 * authored fields and its one operation.
 */
#include "host/ui/button.h"

#include "host/assets/describe.h"

namespace host {

void Button::OnPointerClick(const PointerEventData& /*eventData*/) {
    // A click that fails either test is dropped, not kept for later.
    if (interactable_ && IsActiveAndEnabled()) onClick_.Invoke();
}

const TypeDescription& Button::Describe() {
    static const TypeDescription type = DescribeType<Button>("Button")
                                            .Field("interactable", &Button::interactable_)
                                            .Field("onClick", &Button::onClick_)
                                            .Operation("SetInteractable", &Button::SetInteractable)
                                            .Build();
    return type;
}

}  // namespace host
