#pragma once

#include <string_view>

#include "host/scene/component.h"

namespace host {
class TypeDescription;
}

namespace Lumfield::Ostrel::Common::Utility {

// When an InitActionComponent acts (stored as its integer value).
enum class ComponentInitEventType {
    AtCreation = 0,    // when the component is created
    AtEnable = 1,      // each time the component becomes enabled
    AtFirstFrame = 2,  // once, just before the component's first frame
};

std::string_view EnumValueName(ComponentInitEventType value);

// A component that performs one action at a chosen moment of its life. With
// AtEnable the action runs again after every disable and re-enable; with the
// other two at most once per component.
class InitActionComponent : public host::Component {
public:
    static const host::TypeDescription& Describe();
    ComponentInitEventType ActionTime() const { return actionTime; }

protected:
    explicit InitActionComponent(ComponentInitEventType actionTime = ComponentInitEventType::AtFirstFrame)
        : actionTime(actionTime) {}

    virtual void PerformAction() = 0;

    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;

    ComponentInitEventType actionTime;
};

}  // namespace Lumfield::Ostrel::Common::Utility
