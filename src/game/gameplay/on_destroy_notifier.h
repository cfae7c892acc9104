#pragma once

#include "host/scene/component.h"
#include "host/ui/host_event.h"

namespace host {
class TypeDescription;
}

namespace NumberCubes {

// Raises onDestroy when the component is destroyed (with its object or on
// its own), then drops the listeners added at run time.
class OnDestroyNotifier : public host::Component {
public:
    static const host::TypeDescription& Describe();

    host::HostEvent<> onDestroy;

protected:
    void OnDestroy() override;
};

}  // namespace NumberCubes
