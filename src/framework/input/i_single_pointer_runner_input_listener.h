#pragma once

#include "host/math.h"

namespace Lumfield::Ostrel::Common::Input {

// Told about one continuous drag: its start, the drag so far (inches of
// screen from the press, both axes) and its end.
class ISinglePointerRunnerInputListener {
public:
    virtual void OnInputStart() = 0;
    virtual void OnDrag(host::Vec2 cumulativeDrag) = 0;
    virtual void OnInputEnd() = 0;

protected:
    ~ISinglePointerRunnerInputListener() = default;
};

}  // namespace Lumfield::Ostrel::Common::Input
