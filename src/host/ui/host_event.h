#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "host/core/ref.h"

namespace host {

// An event of the host's widgets and components (a button's click, a
// drop-down list's change, a trigger contact relayed by a component).
//
// It holds two lists of listeners:
// - authored listeners, bound by the asset loader from authored data, each
//   optionally tied to a target object: the call is skipped while that
//   target is not alive (destroyed or unloaded);
// - run-time listeners, added by code.
// Invoke calls the authored listeners, then the run-time ones, each list in
// the order the listeners were added. The lists are taken as they stand
// when Invoke starts: a listener added meanwhile waits for the next Invoke,
// one removed meanwhile is not called. An exception from a listener leaves
// Invoke (the host logs it when Invoke runs inside a component callback).
// RemoveAllListeners drops the run-time listeners only.
template <class... Args>
class HostEvent {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    HostEvent() = default;
    HostEvent(const HostEvent&) = delete;
    HostEvent& operator=(const HostEvent&) = delete;
    HostEvent(HostEvent&&) noexcept = default;
    HostEvent& operator=(HostEvent&&) noexcept = default;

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
    // False when no run-time listener has that identity.
    bool RemoveListener(ListenerId id) {
        for (auto it = runtime_.begin(); it != runtime_.end(); ++it) {
            if ((*it)->id != id) continue;
            (*it)->removed = true;
            runtime_.erase(it);
            return true;
        }
        return false;
    }
    void RemoveAllListeners() {
        for (auto& entry : runtime_) entry->removed = true;
        runtime_.clear();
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
    struct Entry {
        Listener call;
        Ref<Object> target;
        ListenerId id;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> authored_;
    std::vector<std::shared_ptr<Entry>> runtime_;
    ListenerId lastId_ = 0;
};

}  // namespace host
