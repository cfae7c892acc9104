#pragma once

#include "host/input/pointer_handlers.h"
#include "host/scene/component.h"
#include "host/ui/host_event.h"

namespace host {

class TypeDescription;

// Raises its click event when a press and release both land on it while it
// is enabled and interactable. It takes touches through a graphic (an Image)
// on its object or below it.
class Button final : public Component, public IPointerClickHandler {
public:
    // Authored: "interactable", "onClick" (a list of listeners).
    static const TypeDescription& Describe();

    HostEvent<>& OnClick() { return onClick_; }

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }

    void OnPointerClick(const PointerEventData& eventData) override;

private:
    HostEvent<> onClick_;
    bool interactable_ = true;
};

}  // namespace host
