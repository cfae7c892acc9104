/*
 * Builds, on first use, the type description that ties three authored keys to the adapter's event
 * members, so listeners can be filled in from data; later calls return the same static object, and
 * relaying itself stays in the header.
 */
#include "framework/utility/trigger_event_adapter.h"

#include "host/assets/describe.h"
#include "host/physics/collider.h"

namespace Lumfield::Ostrel::Common::Utility {

const host::TypeDescription& TriggerEventAdapter::Describe() {
    static const host::TypeDescription type = host::DescribeType<TriggerEventAdapter>("TriggerEventAdapter")
                                                  .Field("onTriggerEnter", &TriggerEventAdapter::onTriggerEnter)
                                                  .Field("onTriggerStay", &TriggerEventAdapter::onTriggerStay)
                                                  .Field("onTriggerExit", &TriggerEventAdapter::onTriggerExit)
                                                  .Build();
    return type;
}

}  // namespace Lumfield::Ostrel::Common::Utility
