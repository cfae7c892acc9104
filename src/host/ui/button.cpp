#include "host/ui/button.h"

namespace host {

void Button::OnPointerClick(const PointerEventData& /*eventData*/) {
    if (interactable_ && IsActiveAndEnabled()) onClick_.Invoke();
}

}  // namespace host
