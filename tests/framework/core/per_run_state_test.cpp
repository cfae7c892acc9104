// The framework's static facades (event buses, singleton lookups, the menu
// managers, the routine surrogates, the shared preference entries) keep
// their state in the running host: each host starts clean and leaves
// nothing behind for the next.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/bootstrapper.h"
#include "framework/core/event_bus.h"
#include "framework/core/event_bus_config_module.h"
#include "framework/core/module_registry.h"
#include "framework/core/ostrel_exception.h"
#include "framework/core/player_prefs_gateway.h"
#include "framework/presentation/menu_manager.h"
#include "framework/utility/component_surrogates.h"
#include "host/host.h"
#include "support/quiet_host.h"

namespace {

namespace Common = Lumfield::Ostrel::Common;
using Common::EventBus::EventBus;
using Common::EventBus::EventBusConfigModule;

struct PingEvent {
    int value = 0;
};
using PingBus = EventBus<PingEvent>;

// Counts deliveries and ignores the event's value, so a number checked in the test is the number
// of calls received.
struct Counter {
    int calls = 0;
    void OnPing(host::Object*, PingEvent) { ++calls; }
};

// Boots a registry holding only the event bus configuration.
EventBusConfigModule& BootEventBus(host::Host& host) {
    auto& config = host.Assets().Add("Modules/EventBus", std::make_unique<EventBusConfigModule>(
                                                              Common::EventBus::EventBusSwitches{.LogEmit = false}));
    // The registry refers to the module added above, which is why config is kept as a reference
    // from Add. Bootstrap is handed neither host nor registry, so both assets must be in place
    // before it runs.
    host.Assets().Add("ModuleRegistry", std::make_unique<Common::ModuleManagement::ModuleRegistry>(
                                            std::vector<host::Ref<Common::ModuleManagement::Module>>{&config}));
    Common::ModuleManagement::Bootstrapper::Bootstrap();
    return config;
}

TEST(PerRunStateTest, TwoHostsOneAfterTheOtherShareNoListenerOrSingleton) {
    Counter first;
    Counter second;
    int valueSets = 0;
    // Declared outside the block so that it outlives the host it was connected in and can be tried
    // once that host is gone.
    host::Connection leftOver;
    {
        host::Host host(testing_support::QuietOptions());
        BootEventBus(host);
        PingBus::AddListener(Common::EventBus::MakeListener<&Counter::OnPing>(&first));
        // The same listener goes in a second time by the other route. Duplicates are kept, so the
        // single Emit below raises first.calls to 2 and ListenerCount is 2.
        leftOver = PingBus::Connect(Common::EventBus::MakeListener<&Counter::OnPing>(&first));
        host.CreateObject("Menus").AddComponent<Common::MenuManagement::MenuManager>();
        ASSERT_NE(Common::MenuManagement::MenuManager::Instance(), nullptr);
        ASSERT_NE(Common::Utility::GlobalComponentSurrogate::Instance(), nullptr);
        Common::Core::PlayerPrefsGateway::LevelManagement::LastSuccessfulLevelIndex().OnValueSet =
            [&valueSets](int, int) { ++valueSets; };
        PingBus::Emit(nullptr, {1});
        EXPECT_EQ(first.calls, 2);
        EXPECT_EQ(PingBus::ListenerCount(), 2u);
    }

    host::Host host(testing_support::QuietOptions());
    // Read before any facade is touched, since a lookup or registration further down may itself
    // add per-run state.
    EXPECT_EQ(host.PerRun().Count(), 0u) << "a new host starts with nothing of the last one";
    EXPECT_EQ(PingBus::ListenerCount(), 0u);
    // With no module registered this lookup throws, whereas the MenuManager lookup below returns
    // null.
    EXPECT_THROW(EventBusConfigModule::Instance(), Common::Core::OstrelCommonException)
        << "the last host's registration is gone with it";
    EXPECT_EQ(Common::MenuManagement::MenuManager::Instance(), nullptr);
    EXPECT_NO_THROW(leftOver.Disconnect()) << "a connection into the last run reaches nothing";

    BootEventBus(host);
    PingBus::AddListener(Common::EventBus::MakeListener<&Counter::OnPing>(&second));
    PingBus::Emit(nullptr, {2});
    EXPECT_EQ(first.calls, 2) << "the last run's listeners are not called";
    EXPECT_EQ(second.calls, 1);
    // The entry is reached by the same call as in the first run, so a hook that had outlived its
    // host would raise valueSets here.
    Common::Core::PlayerPrefsGateway::LevelManagement::LastSuccessfulLevelIndex().SetValue(3);
    EXPECT_EQ(valueSets, 0) << "the last run's preference listener is not told";

    // A surrogate of this run, not the last one's (whose object has gone).
    auto* surrogate = Common::Utility::GlobalComponentSurrogate::Instance();
    ASSERT_NE(surrogate, nullptr);
    // A surrogate left from the first run would also pass the null check; comparing host addresses
    // tells the two apart.
    EXPECT_EQ(&surrogate->GetHost(), &host);
}

}  // namespace
