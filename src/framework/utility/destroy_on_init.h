#pragma once

#include "framework/utility/init_action_component.h"

namespace Lumfield::Ostrel::Common::Utility {

// Destroys its own scene object at its chosen moment: at once when
// `immediate`, else at the end of the frame. Logs a warning either way.
class DestroyOnInit final : public InitActionComponent {
public:
    static const host::TypeDescription& Describe();
    explicit DestroyOnInit(bool immediate = false,
                           ComponentInitEventType actionTime = ComponentInitEventType::AtFirstFrame)
        : InitActionComponent(actionTime), immediate(immediate) {}

    bool Immediate() const { return immediate; }

protected:
    void PerformAction() override;

private:
    bool immediate;
};

}  // namespace Lumfield::Ostrel::Common::Utility
