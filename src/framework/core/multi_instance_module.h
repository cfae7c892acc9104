#pragma once

#include "framework/core/module.h"

namespace Lumfield::Ostrel::Common::ModuleManagement {

// A module kind of which any number of assets may be listed; each runs Init
// in the first pass and InitSecondPass in the second. Nothing is recorded.
template <class T>
class MultiInstanceModule : public Module {
protected:
    MultiInstanceModule() = default;
};

}  // namespace Lumfield::Ostrel::Common::ModuleManagement
