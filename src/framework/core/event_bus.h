#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "framework/core/event_bus_config_module.h"
#include "framework/core/event_listener.h"
#include "framework/core/static_state.h"
#include "framework/utility/formatted_name.h"
#include "framework/utility/object_summary.h"
#include "host/host.h"

namespace Lumfield::Ostrel::Common::EventBus {

// One bus per event record type, with a process-wide listener list.
// Emission is synchronous and runs the listeners from the last added to the
// first. Every operation reads EventBusConfigModule::Instance() first, so
// the bus needs that module registered.
//
// A listener may add, remove or emit during an emission:
//  - a listener added during an emission is not called in it;
//  - a listener that removes itself, or one already called, disturbs nothing;
//  - a listener removed before its turn is not called, and every other
//    listener is still called exactly once.
// A failure thrown by a listener leaves Emit at once; the listeners not yet
// called are skipped for that emission.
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
        const EventBusConfigModule& config = Config();
        static const bool resetRegistered = (Core::RegisterStaticStateReset(&ResetStaticState), true);
        (void)resetRegistered;
        if (config.LogAddListener()) host::Host::Current().GetLog().Info(TypeName() + ": Adding listener");
        if (listener.IsEmpty()) {
            host::Host::Current().GetLog().Warning(TypeName() + ": ignored an empty listener");
            return;
        }
        Listeners.push_back(std::move(listener));
    }

    // Removes the first entry equal to the listener (same target and
    // operation); a listener that is not there changes nothing.
    static void RemoveListener(const Listener& listener) {
        const EventBusConfigModule& config = Config();
        if (config.LogRemoveListener()) host::Host::Current().GetLog().Info(TypeName() + ": Removing listener");
        const auto it = std::find(Listeners.begin(), Listeners.end(), listener);
        if (it == Listeners.end()) return;
        const auto removed = it - Listeners.begin();
        Listeners.erase(it);
        // Entries below the next one to call moved down by one: follow them.
        for (Emission* emission = activeEmissions_; emission; emission = emission->outer)
            if (removed <= emission->next) --emission->next;
    }

    static void Emit(host::Object* sender, TEvent e) {
        const EventBusConfigModule& config = Config();
        if (config.LogEmit()) LogEmission(config, e);
        Emission emission{static_cast<std::ptrdiff_t>(Listeners.size()) - 1, activeEmissions_};
        activeEmissions_ = &emission;
        const EmissionScope scope{emission};
        while (emission.next >= 0) {
            const Listener& listener = Listeners[static_cast<std::size_t>(emission.next--)];
            if (!listener.IsTargetAlive()) {
                host::Host::Current().GetLog().Error(TypeName() +
                                                     ": skipped a listener whose target has been destroyed");
                continue;
            }
            // The call may add or remove listeners; the entry is not touched after it.
            listener(sender, e);
        }
    }

    static std::size_t ListenerCount() { return Listeners.size(); }

private:
    // One running emission: the index of the next listener to call.
    struct Emission {
        std::ptrdiff_t next;
        Emission* outer;
    };
    struct EmissionScope {
        Emission& emission;
        ~EmissionScope() { activeEmissions_ = emission.outer; }
    };

    static const EventBusConfigModule& Config() { return EventBusConfigModule::Instance(); }

    static void LogEmission(const EventBusConfigModule& config, const TEvent& e) {
        std::string text = fmt::format("{}: Emitting to {} listeners\n", TypeName(), Listeners.size());
        if (config.LogArguments()) {
            text += Utility::Extensions::ToObjectSummaryString(e);
            text += '\n';
        }
        host::Host::Current().GetLog().Info(text);
    }

    static void ResetStaticState() { Listeners.clear(); }

    inline static std::vector<Listener> Listeners;
    inline static Emission* activeEmissions_ = nullptr;
};

}  // namespace Lumfield::Ostrel::Common::EventBus
