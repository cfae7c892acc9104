#pragma once

#include "host/scene/component.h"
#include "host/ui/host_event.h"

namespace host {
class Collider;
class TypeDescription;
}  // namespace host

namespace Lumfield::Ostrel::Common::Utility {

// Relays trigger contacts of this object to authored event listeners, each
// with the collider on the other side. No filtering by tag or layer; an event
// without listeners ignores its kind of contact.
class TriggerEventAdapter final : public host::Component {
public:
    static const host::TypeDescription& Describe();

    host::HostEvent<host::Collider*> onTriggerEnter;
    host::HostEvent<host::Collider*> onTriggerStay;  // once per physics step while the contact lasts
    host::HostEvent<host::Collider*> onTriggerExit;

protected:
    void OnTriggerEnter(host::Collider& other) override { onTriggerEnter.Invoke(&other); }
    void OnTriggerStay(host::Collider& other) override { onTriggerStay.Invoke(&other); }
    void OnTriggerExit(host::Collider& other) override { onTriggerExit.Invoke(&other); }
};

}  // namespace Lumfield::Ostrel::Common::Utility
