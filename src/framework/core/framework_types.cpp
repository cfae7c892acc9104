/*
 * Hands the type descriptions of eight asset and component kinds to the host's global type
 * registry, one Add per kind. Each Describe() is static, so no asset or component has to exist
 * yet.
 */
#include "framework/core/framework_types.h"

#include "framework/core/event_bus_config_module.h"
#include "framework/core/module_registry.h"
#include "framework/core/startup_configurator.h"
#include "framework/utility/component_surrogates.h"
#include "framework/utility/destroy_on_init.h"
#include "framework/utility/trigger_event_adapter.h"
#include "host/assets/type_description.h"

namespace Lumfield::Ostrel::Common {

void RegisterFrameworkTypes() {
    host::TypeRegistry& registry = host::TypeRegistry::Global();
    registry.Add(ModuleManagement::ModuleRegistry::Describe());
    registry.Add(EventBus::EventBusConfigModule::Describe());
    registry.Add(Configuration::StartupConfigurator::Describe());
    // This Describe() is defined in startup_configurator.cpp beside the configurator's own, so
    // both kinds come from the same object file.
    registry.Add(Configuration::StartupConfigurationPreset::Describe());
    registry.Add(Utility::DestroyOnInit::Describe());
    registry.Add(Utility::GlobalComponentSurrogate::Describe());
    registry.Add(Utility::SceneComponentSurrogate::Describe());
    registry.Add(Utility::TriggerEventAdapter::Describe());
}

}  // namespace Lumfield::Ostrel::Common
