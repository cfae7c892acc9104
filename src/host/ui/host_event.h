#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

#include "host/core/connection.h"
#include "host/core/listener_list.h"
#include "host/core/ref.h"

namespace host {

// An event of the host's widgets and components (a button's click, a
// drop-down list's change, a trigger contact relayed by a component).
//
// It holds two lists of listeners:
// - authored listeners, bound by the asset loader from authored data, each
//   optionally tied to a target object: the call is skipped while that
//   target is not alive (destroyed or unloaded);
// - run-time listeners, added by code: AddListener keeps one until
//   RemoveListener or RemoveAllListeners; Connect keeps one for as long as
//   the returned connection lives (host/core/connection.h).
// Invoke calls the authored listeners, then the run-time ones, each list in
// the order the listeners were added. Listeners may change the lists, or
// destroy the event with its owner, while they run, under the rule of
// host::ListenerList (host/core/listener_list.h): both lists are fixed when
// Invoke starts, so one added meanwhile waits for the next Invoke, one
// removed meanwhile (also with the event) is not called, every other is
// called once. Invoke allocates nothing. An exception from a listener leaves
// Invoke (the host logs it when Invoke runs inside a component callback).
// RemoveAllListeners drops the run-time listeners only.
template <class... Args>
class HostEvent {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = Connection::EntryId;

    HostEvent() = default;
    HostEvent(const HostEvent&) = delete;
    HostEvent& operator=(const HostEvent&) = delete;
    // Connections follow the listeners to the new event.
    HostEvent(HostEvent&& other) noexcept = default;
    HostEvent& operator=(HostEvent&& other) noexcept = default;

    // For the asset loader. An empty target means the listener has none.
    void AddAuthoredListener(Listener listener, Ref<Object> target = {}) {
        authored_.Add(MakeEntry(std::move(listener), std::move(target)));
    }

    // Returns an identity for RemoveListener.
    ListenerId AddListener(Listener listener) { return runtime_.Add(MakeEntry(std::move(listener))); }
    // A run-time listener that stays while the connection does.
    Connection Connect(Listener listener) { return runtime_.Connect(MakeEntry(std::move(listener))); }
    // False when no run-time listener has that identity.
    bool RemoveListener(ListenerId id) { return runtime_.Remove(id); }
    void RemoveAllListeners() { runtime_.Clear(); }

    std::size_t AuthoredListenerCount() const { return authored_.Count(); }
    std::size_t RuntimeListenerCount() const { return runtime_.Count(); }

    void Invoke(Args... args) {
        typename Entries::template Pass<CallOrder::FirstToLast> authored(authored_);
        typename Entries::template Pass<CallOrder::FirstToLast> runtime(runtime_);
        for (auto* pass : {&authored, &runtime}) {
            while (const std::shared_ptr<const Entry>* entry = pass->Next()) {
                // Held for the call: the listener may remove itself as it runs.
                const std::shared_ptr<const Entry> held = *entry;
                if (!held->target.IsNull() && !held->target.IsAlive()) continue;
                held->call(args...);
            }
        }
    }

private:
    struct Entry {
        Listener call;
        Ref<Object> target;
    };
    using Entries = ListenerList<std::shared_ptr<const Entry>>;

    // Shared, so that Invoke can hold the one it calls.
    static std::shared_ptr<const Entry> MakeEntry(Listener listener, Ref<Object> target = {}) {
        return std::make_shared<const Entry>(Entry{std::move(listener), std::move(target)});
    }

    Entries authored_;
    Entries runtime_;
};

}  // namespace host
