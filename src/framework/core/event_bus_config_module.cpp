/*
 * Describes the module's four switches by name and member, so that code holding the description
 * can reach the private fields.
 */
#include "framework/core/event_bus_config_module.h"

#include "host/assets/describe.h"

namespace Lumfield::Ostrel::Common::EventBus {

const host::TypeDescription& EventBusConfigModule::Describe() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid and later calls share it. The names match the members of EventBusSwitches,
    // without the fields' trailing underscore.
    static const host::TypeDescription type = host::DescribeType<EventBusConfigModule>("EventBusConfigModule")
                                                  .Field("LogEmit", &EventBusConfigModule::logEmit_)
                                                  .Field("LogArguments", &EventBusConfigModule::logArguments_)
                                                  .Field("LogAddListener", &EventBusConfigModule::logAddListener_)
                                                  .Field("LogRemoveListener", &EventBusConfigModule::logRemoveListener_)
                                                  .Build();
    return type;
}

}  // namespace Lumfield::Ostrel::Common::EventBus
