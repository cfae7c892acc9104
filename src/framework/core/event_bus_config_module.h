#pragma once

#include <string_view>

#include "framework/core/singleton_module.h"

namespace host {
class TypeDescription;
}

namespace Lumfield::Ostrel::Common::EventBus {

// The four authored switches that make the event bus trace its traffic.
struct EventBusSwitches {
    bool LogEmit = true;
    bool LogArguments = false;
    bool LogAddListener = false;
    bool LogRemoveListener = false;
};

// Read by every event bus operation, so a change takes effect at once.
class EventBusConfigModule : public ModuleManagement::SingletonModule<EventBusConfigModule> {
public:
    static const host::TypeDescription& Describe();
    static constexpr std::string_view TypeName = "EventBusConfigModule";
    static constexpr std::string_view MenuName = "Lumfield/EventBusConfigModule";

    explicit EventBusConfigModule(EventBusSwitches switches = {}) { SetSwitches(switches); }

    // Every Emit writes one info entry.
    bool LogEmit() const { return logEmit_; }
    // That entry also lists the event record's members (only with LogEmit).
    bool LogArguments() const { return logArguments_; }
    bool LogAddListener() const { return logAddListener_; }
    bool LogRemoveListener() const { return logRemoveListener_; }

    // Authoring only (asset loading, tools, tests): the game never writes them.
    EventBusSwitches Switches() const { return {logEmit_, logArguments_, logAddListener_, logRemoveListener_}; }
    void SetSwitches(EventBusSwitches switches) {
        logEmit_ = switches.LogEmit;
        logArguments_ = switches.LogArguments;
        logAddListener_ = switches.LogAddListener;
        logRemoveListener_ = switches.LogRemoveListener;
    }

private:
    bool logEmit_ = true;
    bool logArguments_ = false;
    bool logAddListener_ = false;
    bool logRemoveListener_ = false;
};

}  // namespace Lumfield::Ostrel::Common::EventBus
