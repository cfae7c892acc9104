#pragma once

#include "host/scene/component.h"

namespace host {
class TypeDescription;
}

namespace NumberCubes {

// Marks the object of the tutorial's animated finger; no behaviour.
class UIFinger final : public host::Component {
public:
    static const host::TypeDescription& Describe();
};

}  // namespace NumberCubes
