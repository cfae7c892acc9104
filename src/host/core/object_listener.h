#pragma once

#include <memory>
#include <type_traits>

#include "host/core/object.h"

namespace host {

// An entry of a host::ListenerList for a listener reached through a pointer
// (an interface it implements). When the listener is a host object (a
// component), the entry holds that object's liveness: it reports the listener
// dead once the object is destroyed, so the list drops it uncalled, and it
// equals only an entry of that same object, never one of a new object made
// at the same address. An entry of nullptr is kept and calls nothing.
template <class Listener>
class ObjectListener {
public:
    explicit ObjectListener(Listener* listener) : listener_(listener), liveness_(LivenessOf(listener)) {}

    // nullptr for an empty entry.
    Listener* Get() const noexcept { return listener_; }
    bool IsTargetAlive() const noexcept { return !liveness_ || liveness_->object != nullptr; }

    bool operator==(const ObjectListener&) const = default;

private:
    static std::shared_ptr<detail::LivenessBlock> LivenessOf(Listener* listener) {
        if constexpr (std::is_base_of_v<Object, Listener>) {
            if (listener) return listener->Liveness();
        } else if constexpr (std::is_polymorphic_v<Listener>) {
            if (const auto* object = dynamic_cast<const Object*>(listener)) return object->Liveness();
        }
        return {};
    }

    Listener* listener_;
    std::shared_ptr<detail::LivenessBlock> liveness_;  // set when the listener is a host object
};

}  // namespace host
