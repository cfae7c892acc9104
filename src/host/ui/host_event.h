#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "host/core/connection.h"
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
// the order the listeners were added. The lists are taken as they stand
// when Invoke starts: a listener added meanwhile waits for the next Invoke,
// one removed meanwhile is not called. An exception from a listener leaves
// Invoke (the host logs it when Invoke runs inside a component callback).
// RemoveAllListeners drops the run-time listeners only.
template <class... Args>
class HostEvent : private ConnectionSource {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = Connection::EntryId;

    HostEvent() = default;
    HostEvent(const HostEvent&) = delete;
    HostEvent& operator=(const HostEvent&) = delete;
    // Connections follow the listeners to the new event.
    HostEvent(HostEvent&& other) noexcept
        : authored_(std::move(other.authored_)),
          runtime_(std::move(other.runtime_)),
          lastId_(other.lastId_),
          connections_(std::move(other.connections_), *this) {}
    HostEvent& operator=(HostEvent&& other) noexcept {
        if (this == &other) return *this;
        connections_.TakeOver(std::move(other.connections_));
        authored_ = std::move(other.authored_);
        runtime_ = std::move(other.runtime_);
        lastId_ = other.lastId_;
        return *this;
    }

    // For the asset loader. An empty target means the listener has none.
    void AddAuthoredListener(Listener listener, Ref<Object> target = {}) {
        authored_.push_back(std::make_shared<Entry>(Entry{std::move(listener), std::move(target), 0, false}));
    }

    // Returns an identity for RemoveListener.
    ListenerId AddListener(Listener listener) {
        const ListenerId id = ++lastId_;
        runtime_.push_back(std::make_shared<Entry>(Entry{std::move(listener), {}, id, false}));
        return id;
    }
    // A run-time listener that stays while the connection does.
    Connection Connect(Listener listener) { return connections_.Connect(AddListener(std::move(listener))); }
    // False when no run-time listener has that identity.
    bool RemoveListener(ListenerId id) {
        for (auto it = runtime_.begin(); it != runtime_.end(); ++it) {
            if ((*it)->id != id) continue;
            // Released after the list is whole again: a listener's captures
            // may disconnect from this event as they go.
            const std::shared_ptr<Entry> removed = std::move(*it);
            removed->removed = true;
            runtime_.erase(it);
            return true;
        }
        return false;
    }
    void RemoveAllListeners() {
        const std::vector<std::shared_ptr<Entry>> removed = std::move(runtime_);
        runtime_.clear();
        for (const auto& entry : removed) entry->removed = true;
    }

    std::size_t AuthoredListenerCount() const { return authored_.size(); }
    std::size_t RuntimeListenerCount() const { return runtime_.size(); }

    void Invoke(Args... args) {
        // Copies, so listeners may change the lists (or destroy this event's
        // owner) while they run.
        std::vector<std::shared_ptr<Entry>> calls;
        calls.reserve(authored_.size() + runtime_.size());
        calls.insert(calls.end(), authored_.begin(), authored_.end());
        calls.insert(calls.end(), runtime_.begin(), runtime_.end());
        for (const auto& entry : calls) {
            if (entry->removed) continue;
            if (!entry->target.IsNull() && !entry->target.IsAlive()) continue;
            entry->call(args...);
        }
    }

private:
    void DisconnectEntry(ListenerId id) noexcept override { RemoveListener(id); }
    bool HoldsEntry(ListenerId id) const noexcept override {
        for (const auto& entry : runtime_)
            if (entry->id == id) return true;
        return false;
    }

    struct Entry {
        Listener call;
        Ref<Object> target;
        ListenerId id;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> authored_;
    std::vector<std::shared_ptr<Entry>> runtime_;
    ListenerId lastId_ = 0;
    ConnectionPoint connections_{*this};  // last: cut before the lists go
};

}  // namespace host
