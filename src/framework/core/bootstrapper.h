#pragma once

namespace Lumfield::Ostrel::Common::ModuleManagement {

// The start-up entry point.
class Bootstrapper {
public:
    // Called by the application exactly once per launch, after the host
    // exists and before the first scene loads: loads the module registry and
    // bootstraps its modules in two passes. Failures propagate to the caller.
    static void Bootstrap();
};

}  // namespace Lumfield::Ostrel::Common::ModuleManagement
