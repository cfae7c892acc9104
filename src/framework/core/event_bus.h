#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "framework/core/event_bus_config_module.h"
#include "framework/core/event_listener.h"
#include "framework/core/static_state.h"
#include "framework/utility/formatted_name.h"
#include "framework/utility/object_summary.h"
#include "host/core/connection.h"
#include "host/host.h"

namespace Lumfield::Ostrel::Common::EventBus {

// One bus per event record type, with a process-wide listener list.
// Emission is synchronous and runs the listeners from the last added to the
// first. Every operation but a connection's disconnect reads
// EventBusConfigModule::Instance() first, so the bus needs that module
// registered.
//
// A listener stays until RemoveListener takes it out, or, added with
// Connect, for as long as its connection lives (host/core/connection.h).
// Listeners are told apart by their target object and operation: a listener
// of a destroyed host object never matches one of a live object, even one
// made at the same address. A listener whose target has been destroyed is
// never called: Emit drops it with an error line.
//
// A listener may add, remove or emit during an emission:
//  - a listener added during an emission is not called in it;
//  - a listener that removes itself, or one already called, disturbs nothing;
//  - a listener removed before its turn is not called, and every other
//    listener is still called exactly once.
// A failure thrown by a listener leaves Emit at once; the listeners not yet
// called are skipped for that emission (EmitToEveryListener calls them).
template <class TEvent>
class EventBus {
public:
    using Listener = EventListener<TEvent>;

    EventBus() = delete;

    // Formatted name of the bus itself, e.g. "EventBus<LevelCompletedEvent>".
    static const std::string& TypeName() {
        static const std::string name = Utility::Utils::GetFormattedName<EventBus<TEvent>>();
        return name;
    }

    // Appends the listener; adding one twice makes it run twice per emission.
    // An empty listener (bound to nothing) is not added, with a warning.
    static void AddListener(Listener listener) { Add(std::move(listener)); }

    // AddListener, and the entry stays for as long as the returned connection
    // (which holds nothing when the listener was empty).
    static host::Connection Connect(Listener listener) {
        const EntryId id = Add(std::move(listener));
        return id == 0 ? host::Connection() : Connections().Connect(id);
    }

    // Removes the first entry equal to the listener (same target and
    // operation); a listener that is not there changes nothing.
    static void RemoveListener(const Listener& listener) {
        const EventBusConfigModule& config = Config();
        if (config.LogRemoveListener()) host::Host::Current().GetLog().Info(TypeName() + ": Removing listener");
        const auto it = std::find(Listeners.begin(), Listeners.end(), listener);
        if (it != Listeners.end()) EraseAt(it - Listeners.begin());
    }

    static void Emit(host::Object* sender, TEvent e) {
        const EventBusConfigModule& config = Config();
        if (config.LogEmit()) LogEmission(config, e);
        Emission emission{static_cast<std::ptrdiff_t>(Listeners.size()) - 1, activeEmissions_};
        activeEmissions_ = &emission;
        const EmissionScope scope{emission};
        while (emission.next >= 0) {
            const std::ptrdiff_t index = emission.next--;
            const Listener& listener = Listeners[static_cast<std::size_t>(index)];
            if (!listener.IsTargetAlive()) [[unlikely]] {
                DropDeadListener(index);
                continue;
            }
            // The call may add or remove listeners; the entry is not touched after it.
            listener(sender, e);
        }
    }

    // Emit for an event whose every listener must hear it (a level in place
    // is announced once): a listener's failure does not skip the others. The
    // first failure is thrown again once every listener has been called.
    static void EmitToEveryListener(host::Object* sender, TEvent e) {
        const EventBusConfigModule& config = Config();
        if (config.LogEmit()) LogEmission(config, e);
        Emission emission{static_cast<std::ptrdiff_t>(Listeners.size()) - 1, activeEmissions_};
        activeEmissions_ = &emission;
        const EmissionScope scope{emission};
        std::exception_ptr failure;
        while (emission.next >= 0) {
            const std::ptrdiff_t index = emission.next--;
            const Listener& listener = Listeners[static_cast<std::size_t>(index)];
            if (!listener.IsTargetAlive()) [[unlikely]] {
                DropDeadListener(index);
                continue;
            }
            try {
                listener(sender, e);
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        }
        if (failure) std::rethrow_exception(failure);
    }

    static std::size_t ListenerCount() { return Listeners.size(); }

private:
    using EntryId = host::Connection::EntryId;

    // One running emission: the index of the next listener to call.
    struct Emission {
        std::ptrdiff_t next;
        Emission* outer;
    };
    struct EmissionScope {
        Emission& emission;
        ~EmissionScope() { activeEmissions_ = emission.outer; }
    };

    // Where the bus's connections lead.
    struct Source final : host::ConnectionSource {
        void DisconnectEntry(EntryId id) noexcept override { Disconnect(id); }
        bool HoldsEntry(EntryId id) const noexcept override { return FindEntry(id) != EntryIds.end(); }
    };

    static const EventBusConfigModule& Config() { return EventBusConfigModule::Instance(); }

    // The new entry's identity, or 0 when the listener was empty.
    static EntryId Add(Listener listener) {
        const EventBusConfigModule& config = Config();
        static const bool resetRegistered = (Core::RegisterStaticStateReset(&ResetStaticState), true);
        (void)resetRegistered;
        if (config.LogAddListener()) host::Host::Current().GetLog().Info(TypeName() + ": Adding listener");
        if (listener.IsEmpty()) {
            host::Host::Current().GetLog().Warning(TypeName() + ": ignored an empty listener");
            return 0;
        }
        const EntryId id = ++lastEntryId_;
        EntryIds.push_back(id);
        try {
            Listeners.push_back(std::move(listener));
        } catch (...) {
            EntryIds.pop_back();  // the two lists stay in step
            throw;
        }
        return id;
    }

    static auto FindEntry(EntryId id) noexcept { return std::find(EntryIds.begin(), EntryIds.end(), id); }

    // A connection going: traced like RemoveListener when the configuration
    // can be read, but it never fails (it may run while things are torn down).
    static void Disconnect(EntryId id) noexcept {
        try {
            if (host::Host::HasCurrent() && Config().LogRemoveListener())
                host::Host::Current().GetLog().Info(TypeName() + ": Removing listener");
        } catch (...) {
            // No configuration or no log to trace to: remove quietly.
        }
        if (const auto it = FindEntry(id); it != EntryIds.end()) EraseAt(it - EntryIds.begin());
    }

    // Kept out of Emit's loop.
    [[gnu::noinline]] static void DropDeadListener(std::ptrdiff_t index) {
        host::Host::Current().GetLog().Error(TypeName() + ": skipped a listener whose target has been destroyed");
        EraseAt(index);
    }

    static void EraseAt(std::ptrdiff_t removed) noexcept {
        Listeners.erase(Listeners.begin() + removed);
        EntryIds.erase(EntryIds.begin() + removed);
        // Entries below the next one to call moved down by one: follow them.
        for (Emission* emission = activeEmissions_; emission; emission = emission->outer)
            if (removed <= emission->next) --emission->next;
    }

    static host::ConnectionPoint& Connections() {
        static Source source;
        static host::ConnectionPoint point(source);
        return point;
    }

    static void LogEmission(const EventBusConfigModule& config, const TEvent& e) {
        std::string text = fmt::format("{}: Emitting to {} listeners\n", TypeName(), Listeners.size());
        if (config.LogArguments()) {
            text += Utility::Extensions::ToObjectSummaryString(e);
            text += '\n';
        }
        host::Host::Current().GetLog().Info(text);
    }

    // Connections made before the reset reach nothing afterwards.
    static void ResetStaticState() {
        Listeners.clear();
        EntryIds.clear();
        Connections().CutAll();
    }

    inline static std::vector<Listener> Listeners;
    // The identity of each entry of Listeners, at the same index (kept apart
    // so that Emit walks the listeners alone).
    inline static std::vector<EntryId> EntryIds;
    inline static Emission* activeEmissions_ = nullptr;
    inline static EntryId lastEntryId_ = 0;
};

}  // namespace Lumfield::Ostrel::Common::EventBus
