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
#include "framework/utility/formatted_name.h"
#include "framework/utility/object_summary.h"
#include "host/core/connection.h"
#include "host/core/run_state.h"
#include "host/log/log.h"
#include "host/run_binding.h"

namespace Lumfield::Ostrel::Common::EventBus {

// One bus per event record type. Its listener list belongs to the running
// host (host/run_binding.h): it lasts for that run, and a new host starts
// with none.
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
        return id == 0 ? host::Connection() : Lists().connections.Connect(id);
    }

    // Removes the first entry equal to the listener (same target and
    // operation); a listener that is not there changes nothing.
    static void RemoveListener(const Listener& listener) {
        const EventBusConfigModule& config = Config();
        if (config.LogRemoveListener()) host::RunningHostLog().Info(TypeName() + ": Removing listener");
        State& state = Lists();
        const auto it = std::find(state.listeners.begin(), state.listeners.end(), listener);
        if (it != state.listeners.end()) state.EraseAt(it - state.listeners.begin());
    }

    static void Emit(host::Object* sender, TEvent e) {
        const EventBusConfigModule& config = Config();
        State& state = Lists();
        if (config.LogEmit()) LogEmission(config, state, e);
        Emission emission{static_cast<std::ptrdiff_t>(state.listeners.size()) - 1, state.activeEmissions};
        state.activeEmissions = &emission;
        const EmissionScope scope{state, emission};
        while (emission.next >= 0) {
            const std::ptrdiff_t index = emission.next--;
            const Listener& listener = state.listeners[static_cast<std::size_t>(index)];
            if (!listener.IsTargetAlive()) [[unlikely]] {
                DropDeadListener(state, index);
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
        State& state = Lists();
        if (config.LogEmit()) LogEmission(config, state, e);
        Emission emission{static_cast<std::ptrdiff_t>(state.listeners.size()) - 1, state.activeEmissions};
        state.activeEmissions = &emission;
        const EmissionScope scope{state, emission};
        std::exception_ptr failure;
        while (emission.next >= 0) {
            const std::ptrdiff_t index = emission.next--;
            const Listener& listener = state.listeners[static_cast<std::size_t>(index)];
            if (!listener.IsTargetAlive()) [[unlikely]] {
                DropDeadListener(state, index);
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

    // Listeners of the running host's run (0 when it has made none).
    static std::size_t ListenerCount() {
        const State* state = host::RunningHostState().Find<State>();
        return state ? state->listeners.size() : 0;
    }

private:
    using EntryId = host::Connection::EntryId;

    // One running emission: the index of the next listener to call.
    struct Emission {
        std::ptrdiff_t next;
        Emission* outer;
    };

    // One run's listeners; also where the bus's connections lead.
    struct State final : host::ConnectionSource {
        std::vector<Listener> listeners;
        // The identity of each entry of listeners, at the same index (kept
        // apart so that Emit walks the listeners alone).
        std::vector<EntryId> entryIds;
        Emission* activeEmissions = nullptr;
        EntryId lastEntryId = 0;
        host::ConnectionPoint connections{*this};  // last: cut before the lists go

        auto FindEntry(EntryId id) const noexcept { return std::find(entryIds.begin(), entryIds.end(), id); }

        void EraseAt(std::ptrdiff_t removed) noexcept {
            listeners.erase(listeners.begin() + removed);
            entryIds.erase(entryIds.begin() + removed);
            // Entries below the next one to call moved down by one: follow them.
            for (Emission* emission = activeEmissions; emission; emission = emission->outer)
                if (removed <= emission->next) --emission->next;
        }

        void DisconnectEntry(EntryId id) noexcept override { Disconnect(*this, id); }
        bool HoldsEntry(EntryId id) const noexcept override { return FindEntry(id) != entryIds.end(); }
    };
    struct EmissionScope {
        State& state;
        Emission& emission;
        ~EmissionScope() { state.activeEmissions = emission.outer; }
    };

    static State& Lists() { return host::RunningHostState().Get<State>(); }

    static const EventBusConfigModule& Config() { return EventBusConfigModule::Instance(); }

    // The new entry's identity, or 0 when the listener was empty.
    static EntryId Add(Listener listener) {
        const EventBusConfigModule& config = Config();
        if (config.LogAddListener()) host::RunningHostLog().Info(TypeName() + ": Adding listener");
        if (listener.IsEmpty()) {
            host::RunningHostLog().Warning(TypeName() + ": ignored an empty listener");
            return 0;
        }
        State& state = Lists();
        const EntryId id = ++state.lastEntryId;
        state.entryIds.push_back(id);
        try {
            state.listeners.push_back(std::move(listener));
        } catch (...) {
            state.entryIds.pop_back();  // the two lists stay in step
            throw;
        }
        return id;
    }

    // A connection going: traced like RemoveListener when the configuration
    // can be read, but it never fails (it may run while things are torn down).
    static void Disconnect(State& state, EntryId id) noexcept {
        try {
            if (host::HasRunningHost() && Config().LogRemoveListener())
                host::RunningHostLog().Info(TypeName() + ": Removing listener");
        } catch (...) {
            // No configuration or no log to trace to: remove quietly.
        }
        if (const auto it = state.FindEntry(id); it != state.entryIds.end())
            state.EraseAt(it - state.entryIds.begin());
    }

    // Kept out of Emit's loop.
    [[gnu::noinline]] static void DropDeadListener(State& state, std::ptrdiff_t index) {
        host::RunningHostLog().Error(TypeName() + ": skipped a listener whose target has been destroyed");
        state.EraseAt(index);
    }

    static void LogEmission(const EventBusConfigModule& config, const State& state, const TEvent& e) {
        std::string text = fmt::format("{}: Emitting to {} listeners\n", TypeName(), state.listeners.size());
        if (config.LogArguments()) {
            text += Utility::Extensions::ToObjectSummaryString(e);
            text += '\n';
        }
        host::RunningHostLog().Info(text);
    }
};

}  // namespace Lumfield::Ostrel::Common::EventBus
