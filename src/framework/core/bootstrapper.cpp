#include "framework/core/bootstrapper.h"

#include "framework/core/framework_types.h"
#include "framework/core/module_registry.h"

namespace Lumfield::Ostrel::Common::ModuleManagement {

void Bootstrapper::Bootstrap() {
    RegisterFrameworkTypes();
    ModuleRegistry::Load().Bootstrap();
}

}  // namespace Lumfield::Ostrel::Common::ModuleManagement
