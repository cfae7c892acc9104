#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "host/core/connection.h"
#include "host/core/object.h"

namespace Lumfield::Ostrel::Common::Input {

// The listeners of an input handler, told from the last added to the first.
// A listener added twice is told twice; removing takes out its first
// occurrence. Connect adds one that stays for as long as the returned
// connection (host/core/connection.h). Empty entries are skipped.
//
// A listener that is a host object (a component) is known by that object,
// not its address: it is never told anything once destroyed (its entry is
// dropped), and removing a new listener made at the same address leaves a
// stale entry alone.
//
// While the listeners are being told, one may add or remove listeners: one
// added is not told this time, one removed before its turn is not told, and
// every other listener is told exactly once. Telling allocates nothing.
template <class Listener>
class ListenerList final : private host::ConnectionSource {
public:
    ListenerList() = default;
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;

    void Add(Listener* listener) { AddEntry(listener); }
    host::Connection Connect(Listener* listener) { return connections_.Connect(AddEntry(listener)); }

    void Remove(Listener* listener) {
        const auto liveness = LivenessOf(listener);
        const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
            return entry.listener == listener && entry.liveness == liveness;
        });
        if (it != entries_.end()) EraseAt(it - entries_.begin());
    }

    std::size_t Count() const { return entries_.size(); }

    template <class Call>
    void ForEachLastToFirst(Call&& call) {
        Pass pass{static_cast<std::ptrdiff_t>(entries_.size()) - 1, activePasses_};
        activePasses_ = &pass;
        const PassScope scope{*this, pass};
        while (pass.next >= 0) {
            const std::ptrdiff_t index = pass.next--;
            const Entry& entry = entries_[static_cast<std::size_t>(index)];
            if (entry.liveness && !entry.liveness->object) {
                EraseAt(index);
                continue;
            }
            // The call may add or remove listeners; the entry is not touched after it.
            if (Listener* listener = entry.listener) call(*listener);
        }
    }

private:
    using EntryId = host::Connection::EntryId;
    using Liveness = std::shared_ptr<host::detail::LivenessBlock>;
    struct Entry {
        Listener* listener;
        Liveness liveness;  // set when the listener is a host object
        EntryId id;
    };
    // One running ForEachLastToFirst: the index of the next entry to tell.
    struct Pass {
        std::ptrdiff_t next;
        Pass* outer;
    };
    struct PassScope {
        ListenerList& list;
        Pass& pass;
        ~PassScope() { list.activePasses_ = pass.outer; }
    };

    static Liveness LivenessOf(Listener* listener) {
        if constexpr (std::is_polymorphic_v<Listener>) {
            if (const auto* object = dynamic_cast<const host::Object*>(listener)) return object->Liveness();
        }
        return {};
    }

    EntryId AddEntry(Listener* listener) {
        entries_.push_back({listener, LivenessOf(listener), ++lastId_});
        return lastId_;
    }

    void EraseAt(std::ptrdiff_t removed) noexcept {
        entries_.erase(entries_.begin() + removed);
        // Entries below the next one to tell moved down by one: follow them.
        for (Pass* pass = activePasses_; pass; pass = pass->outer)
            if (removed <= pass->next) --pass->next;
    }

    void DisconnectEntry(EntryId id) noexcept override {
        const auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
        if (it != entries_.end()) EraseAt(it - entries_.begin());
    }
    bool HoldsEntry(EntryId id) const noexcept override {
        return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    }

    std::vector<Entry> entries_;
    Pass* activePasses_ = nullptr;
    EntryId lastId_ = 0;
    host::ConnectionPoint connections_{*this};  // last: cut before the entries go
};

}  // namespace Lumfield::Ostrel::Common::Input
