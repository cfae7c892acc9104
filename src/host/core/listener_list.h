#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/core/connection.h"

namespace host {

// The order in which one call reaches a list's listeners.
enum class CallOrder { LastToFirst, FirstToLast };

// What a list's owner hears of changes it did not make itself; either may be
// left empty.
struct ListenerListHooks {
    // A call met an entry whose host object has been destroyed and dropped it.
    void (*droppedDeadListener)() = nullptr;
    // A connection is about to remove its entry (it may run during teardown).
    void (*disconnecting)() noexcept = nullptr;
};

// The listeners of one source of notifications (an event bus, an input
// handler, a widget's event), in the order they were added; an entry added
// twice is there twice. Add returns the entry's identity, Connect a
// connection that keeps the entry for as long as it lives
// (host/core/connection.h).
//
// A call (ForEach, or a Pass walked by hand) reaches the listeners last to
// first or first to last, and the list may change while it runs:
//  - a listener added during a call is not called in it;
//  - a listener removed before its turn (also by Clear, or with the whole
//    list) is not called;
//  - every other listener is called exactly once, whatever is removed.
// Calls may nest (a listener may call the same list again); calling
// allocates nothing. A failure thrown by a listener leaves the call; the
// listeners not yet called are not called by it.
//
// An entry whose type has `bool IsTargetAlive() const` (a listener on a host
// object) is never called once that is false: the call drops the entry and
// tells the droppedDeadListener hook.
//
// An entry is taken out of the list before it is destroyed, so an entry whose
// destruction disconnects from this list (a listener's captured connection)
// finds the list whole.
template <class Entry>
class ListenerList final : private ConnectionSource {
public:
    using EntryId = Connection::EntryId;
    template <CallOrder Order>
    class Pass;

    ListenerList() = default;
    explicit ListenerList(ListenerListHooks hooks) noexcept : hooks_(hooks) {}
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;
    // The entries and their connections move; a call running on `other` ends.
    ListenerList(ListenerList&& other) noexcept
        : entries_(std::move(other.entries_)),
          ids_(std::move(other.ids_)),
          lastId_(other.lastId_),
          hooks_(other.hooks_),
          connections_(std::move(other.connections_), *this) {
        other.entries_.clear();
        other.ids_.clear();
        other.EndCalls();
    }
    ListenerList& operator=(ListenerList&& other) noexcept {
        if (this == &other) return *this;
        connections_.TakeOver(std::move(other.connections_));
        std::vector<Entry> replaced = std::exchange(entries_, std::move(other.entries_));
        ids_ = std::move(other.ids_);
        other.entries_.clear();
        other.ids_.clear();
        lastId_ = other.lastId_;
        hooks_ = other.hooks_;
        EndCalls();
        other.EndCalls();
        return *this;
    }  // `replaced` goes once both lists are whole
    ~ListenerList() {
        for (PassRecord* pass = passes_; pass; pass = pass->outer) pass->Detach();
    }

    // The new entry's identity (never 0).
    EntryId Add(Entry entry) {
        ids_.push_back(lastId_ + 1);
        try {
            entries_.push_back(std::move(entry));
        } catch (...) {
            ids_.pop_back();  // the two vectors stay in step
            throw;
        }
        return ++lastId_;
    }
    // Add, and the entry stays for as long as the returned connection (it is
    // not added when no connection can be made).
    Connection Connect(Entry entry) {
        const EntryId id = Add(std::move(entry));
        try {
            return connections_.Connect(id);
        } catch (...) {
            Remove(id);
            throw;
        }
    }

    // False when no entry has that identity.
    bool Remove(EntryId id) noexcept {
        const std::size_t index = IndexOf(id);
        if (index == ids_.size()) return false;
        EraseAt(index);
        return true;
    }
    // Removes the first entry equal to `entry`; false when there is none.
    bool RemoveFirst(const Entry& entry) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (!(entries_[i] == entry)) continue;
            EraseAt(i);
            return true;
        }
        return false;
    }
    // Removes every entry.
    void Clear() noexcept {
        const std::vector<Entry> removed = std::move(entries_);
        entries_.clear();
        ids_.clear();
        EndCalls();
    }

    std::size_t Count() const noexcept { return entries_.size(); }
    bool Holds(EntryId id) const noexcept { return IndexOf(id) != ids_.size(); }

    // Calls `call(entry)` for each listener, in `Order`.
    template <CallOrder Order, class Call>
    void ForEach(Call&& call) {
        Pass<Order> pass(*this);
        // The call may change the list; the entry is not touched after it.
        while (Entry* entry = pass.Next()) call(*entry);
    }

private:
    // The listeners one running call has still to reach: the entries at
    // [next, end), whatever order it takes them in.
    struct PassRecord {
        ListenerList* list;
        PassRecord* outer;
        std::size_t next;
        std::size_t end;

        void Detach() noexcept {
            list = nullptr;
            next = end = 0;
        }
    };

public:
    // One call, walked by the caller: Next() gives the next listener to call
    // (nullptr once there is none), so that one call may span several lists
    // with each list's listeners fixed when its pass is made.
    template <CallOrder Order>
    class Pass {
    public:
        explicit Pass(ListenerList& list) noexcept : record_{&list, list.passes_, 0, list.entries_.size()} {
            // The list holds the pass only while it lives: the destructor
            // (or the list's end) takes it out again. GCC's optimiser cannot
            // see that and warns of a dangling pointer.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
            list.passes_ = &record_;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
        }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        ~Pass() {
            if (record_.list) record_.list->passes_ = record_.outer;
        }

        // Valid until the list next changes.
        Entry* Next() {
            while (record_.next < record_.end) {
                const std::size_t index = Order == CallOrder::LastToFirst ? --record_.end : record_.next++;
                Entry& entry = record_.list->entries_[index];
                if constexpr (requires(const Entry& e) { e.IsTargetAlive(); }) {
                    if (!entry.IsTargetAlive()) [[unlikely]] {
                        record_.list->DropDead(index);
                        continue;
                    }
                }
                return &entry;
            }
            return nullptr;
        }

    private:
        PassRecord record_;
    };

private:
    std::size_t IndexOf(EntryId id) const noexcept {
        std::size_t i = 0;
        while (i < ids_.size() && ids_[i] != id) ++i;
        return i;
    }

    void EraseAt(std::size_t index) noexcept {
        static_assert(std::is_nothrow_move_constructible_v<Entry>);
        const Entry removed = std::move(entries_[index]);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
        ids_.erase(ids_.begin() + static_cast<std::ptrdiff_t>(index));
        // The entries above the removed one moved down by one: follow them.
        for (PassRecord* pass = passes_; pass; pass = pass->outer) {
            if (index < pass->next) --pass->next;
            if (index < pass->end) --pass->end;
        }
    }  // `removed` goes once the list is whole

    // Kept out of the calling loop.
    [[gnu::noinline]] void DropDead(std::size_t index) {
        EraseAt(index);
        if (hooks_.droppedDeadListener) hooks_.droppedDeadListener();
    }

    // Every running call has no listener left to reach.
    void EndCalls() noexcept {
        for (PassRecord* pass = passes_; pass; pass = pass->outer) pass->next = pass->end = 0;
    }

    void DisconnectEntry(EntryId id) noexcept override {
        if (hooks_.disconnecting) hooks_.disconnecting();
        Remove(id);
    }
    bool HoldsEntry(EntryId id) const noexcept override { return Holds(id); }

    std::vector<Entry> entries_;
    // The identity of each entry, at the same index (kept apart so that a
    // call walks the entries alone).
    std::vector<EntryId> ids_;
    EntryId lastId_ = 0;
    PassRecord* passes_ = nullptr;
    ListenerListHooks hooks_;
    ConnectionPoint connections_{*this};  // last: cut before the entries go
};

}  // namespace host
