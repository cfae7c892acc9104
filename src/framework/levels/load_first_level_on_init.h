#pragma once

#include "framework/utility/init_action_component.h"

namespace host {
class TypeDescription;
}

namespace Lumfield::Ostrel::Common::LevelManagement {

// Starts the first level of a run: at its moment (by default before its
// first frame) it asks the active level loader for LoadFirstLevel. Placed on
// an object of the game scene.
class LoadFirstLevelOnInit : public Utility::InitActionComponent {
public:
    static const host::TypeDescription& Describe();

    explicit LoadFirstLevelOnInit(Utility::ComponentInitEventType actionTime = Utility::ComponentInitEventType::AtFirstFrame)
        : InitActionComponent(actionTime) {}

protected:
    void PerformAction() override;
};

}  // namespace Lumfield::Ostrel::Common::LevelManagement
