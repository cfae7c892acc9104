/*
 * Hands over to the loaded ModuleRegistry and catches nothing, so StartUp::Begin can report the
 * exception.
 */
#include "framework/core/bootstrapper.h"

#include "framework/core/module_registry.h"

namespace Lumfield::Ostrel::Common::ModuleManagement {

void Bootstrapper::Bootstrap() {
    ModuleRegistry::Load().Bootstrap();
}

}  // namespace Lumfield::Ostrel::Common::ModuleManagement
