#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "framework/core/event_bus_config_module.h"
#include "framework/core/event_listener.h"
#include "framework/utility/formatted_name.h"
#include "framework/utility/object_summary.h"
#include "host/core/connection.h"
#include "host/core/listener_list.h"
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
// never called: the emission drops it with an error line.
//
// A listener may add, remove or emit during an emission, under the rule of
// host::ListenerList (host/core/listener_list.h): one added is not called in
// it, one removed before its turn is not called, every other is called
// exactly once. A failure thrown by a listener leaves Emit at once; the
// listeners not yet called are skipped for that emission
// (EmitToEveryListener calls them).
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
    static void AddListener(Listener listener) {
        if (Accepts(listener)) Lists().listeners.Add(std::move(listener));
    }

    // AddListener, and the entry stays for as long as the returned connection
    // (which holds nothing when the listener was empty).
    static host::Connection Connect(Listener listener) {
        return Accepts(listener) ? Lists().listeners.Connect(std::move(listener)) : host::Connection();
    }

    // Removes the first entry equal to the listener (same target and
    // operation); a listener that is not there changes nothing.
    static void RemoveListener(const Listener& listener) {
        const EventBusConfigModule& config = Config();
        if (config.LogRemoveListener()) host::RunningHostLog().Info(TypeName() + ": Removing listener");
        Lists().listeners.RemoveFirst(listener);
    }

    static void Emit(host::Object* sender, TEvent e) {
        CallListeners(e, [&](const Listener& listener) { listener(sender, e); });
    }

    // Emit for an event whose every listener must hear it (a level in place
    // is announced once): a listener's failure does not skip the others. The
    // first failure is thrown again once every listener has been called.
    static void EmitToEveryListener(host::Object* sender, TEvent e) {
        std::exception_ptr failure;
        CallListeners(e, [&](const Listener& listener) {
            try {
                listener(sender, e);
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        });
        if (failure) std::rethrow_exception(failure);
    }

    // Listeners of the running host's run (0 when it has made none).
    static std::size_t ListenerCount() {
        const State* state = host::RunningHostState().Find<State>();
        return state ? state->listeners.Count() : 0;
    }

private:
    // One run's listeners (host/core/listener_list.h keeps the rule for
    // changes during an emission).
    struct State {
        host::ListenerList<Listener> listeners{
            host::ListenerListHooks{.droppedDeadListener = &ReportDroppedListener, .disconnecting = &TraceDisconnect}};
    };

    static State& Lists() { return host::RunningHostState().Get<State>(); }

    static const EventBusConfigModule& Config() { return EventBusConfigModule::Instance(); }

    // One emission, traced, calling `call(listener)` from the last added to
    // the first.
    template <class Call>
    static void CallListeners(const TEvent& e, Call&& call) {
        const EventBusConfigModule& config = Config();
        State& state = Lists();
        if (config.LogEmit()) LogEmission(config, state, e);
        state.listeners.template ForEach<host::CallOrder::LastToFirst>(call);
    }

    // Traces an addition; false (with a warning) for an empty listener.
    static bool Accepts(const Listener& listener) {
        const EventBusConfigModule& config = Config();
        if (config.LogAddListener()) host::RunningHostLog().Info(TypeName() + ": Adding listener");
        if (!listener.IsEmpty()) return true;
        host::RunningHostLog().Warning(TypeName() + ": ignored an empty listener");
        return false;
    }

    // A connection going: traced like RemoveListener when the configuration
    // can be read, but it never fails (it may run while things are torn down).
    static void TraceDisconnect() noexcept {
        try {
            if (host::HasRunningHost() && Config().LogRemoveListener())
                host::RunningHostLog().Info(TypeName() + ": Removing listener");
        } catch (...) {
            // No configuration or no log to trace to: remove quietly.
        }
    }

    static void ReportDroppedListener() {
        host::RunningHostLog().Error(TypeName() + ": skipped a listener whose target has been destroyed");
    }

    static void LogEmission(const EventBusConfigModule& config, const State& state, const TEvent& e) {
        std::string text = fmt::format("{}: Emitting to {} listeners\n", TypeName(), state.listeners.Count());
        if (config.LogArguments()) {
            text += Utility::Extensions::ToObjectSummaryString(e);
            text += '\n';
        }
        host::RunningHostLog().Info(text);
    }
};

}  // namespace Lumfield::Ostrel::Common::EventBus
