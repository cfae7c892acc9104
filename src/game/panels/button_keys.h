#pragma once

#include "host/core/ref.h"
#include "host/scene/component.h"
#include "host/ui/button.h"

namespace host {
class TypeDescription;
}

namespace NumberCubes {

// Enter and Space press the button of the panel that is shown: when either
// key goes down, the button is clicked as a tap on it would click it, but
// only while a tap could reach it (its menu's touch ray-caster enabled,
// between the end of the entry animation and the start of the outro).
class ButtonKeys final : public host::Component {
public:
    // Authored: "button".
    static const host::TypeDescription& Describe();

    ButtonKeys() = default;
    explicit ButtonKeys(host::Button* button) : button(button) {}

    // Whether a tap on the button would reach it now.
    bool TakesTouches() const;

protected:
    void OnUpdate() override;

private:
    host::Ref<host::Button> button;
};

}  // namespace NumberCubes
