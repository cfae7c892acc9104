/*
 * Exercises the listener event by letting each listener log into a local variable and comparing
 * the log after Invoke. Authored listeners run ahead of runtime ones, and RemoveAllListeners drops
 * the runtime ones alone. An Invoke works through the listeners present at its start, leaving out
 * those removed while it runs and holding added ones back for the next call.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/quiet_host.h"
#include "host/host.h"
#include "host/ui/host_event.h"

namespace {

TEST(HostEventTest, AuthoredListenersRunFirstAndSurviveRemoveAllListeners) {
    std::vector<std::string> calls;
    host::HostEvent<int> event;
    event.AddListener([&](int v) { calls.push_back("runtime1:" + std::to_string(v)); });
    event.AddAuthoredListener([&](int v) { calls.push_back("authored:" + std::to_string(v)); });
    const auto id = event.AddListener([&](int v) { calls.push_back("runtime2:" + std::to_string(v)); });
    event.Invoke(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"authored:3", "runtime1:3", "runtime2:3"}));

    calls.clear();
    EXPECT_TRUE(event.RemoveListener(id));
    // The id was used up by the removal above, so a second removal finds nothing and reports
    // false.
    EXPECT_FALSE(event.RemoveListener(id));
    event.Invoke(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"authored:4", "runtime1:4"}));

    calls.clear();
    event.RemoveAllListeners();
    event.Invoke(5);
    EXPECT_EQ(calls, std::vector<std::string>{"authored:5"});
    EXPECT_EQ(event.AuthoredListenerCount(), 1u);
    EXPECT_EQ(event.RuntimeListenerCount(), 0u);
}

TEST(HostEventTest, AnAuthoredListenerWhoseTargetIsGoneIsSkipped) {
    host::Host h(testing_support::QuietOptions());
    host::SceneObject& target = h.CreateObject("Target");
    int calls = 0;
    host::HostEvent<> event;
    // The second argument ties the listener to target: once that object is destroyed the callback
    // is skipped, though nobody removed it.
    event.AddAuthoredListener([&] { ++calls; }, host::Ref<host::Object>(&target));
    event.Invoke();
    h.DestroyImmediate(target);
    event.Invoke();
    EXPECT_EQ(calls, 1);
}

TEST(HostEventTest, ListenersChangedDuringInvokeTakeEffectSafely) {
    host::HostEvent<> event;
    std::vector<std::string> calls;
    // Declared ahead of the first lambda, which captures it by reference and reads it during
    // Invoke, after the real id is assigned.
    host::HostEvent<>::ListenerId second = 0;
    event.AddListener([&] {
        calls.push_back("first");
        event.RemoveListener(second);                      // not called any more, even now
        event.AddListener([&] { calls.push_back("new"); });  // waits for the next Invoke
    });
    second = event.AddListener([&] { calls.push_back("second"); });
    event.Invoke();
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    calls.clear();
    // "first" and "new" are still registered here and would otherwise show up in the second log.
    event.RemoveAllListeners();
    event.AddListener([&] {
        calls.push_back("clears");
        event.RemoveAllListeners();
    });
    event.AddListener([&] { calls.push_back("dropped"); });
    event.Invoke();
    EXPECT_EQ(calls, std::vector<std::string>{"clears"});
}

TEST(HostEventTest, BothListsAreFixedWhenInvokeStarts) {
    host::HostEvent<> event;
    std::vector<std::string> calls;
    event.AddAuthoredListener([&] {
        calls.push_back("authored");
        event.AddListener([&] { calls.push_back("late"); });  // waits for the next Invoke
    });
    event.AddListener([&] { calls.push_back("runtime"); });
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"authored", "runtime"}));
}

TEST(HostEventTest, AListenerMayRemoveItselfAndGoOnRunning) {
    host::HostEvent<> event;
    std::vector<std::string> calls;
    host::HostEvent<>::ListenerId self = 0;
    const std::string name = "self";
    // self is captured by reference because its id exists only after AddListener returns; name is
    // copied into the closure, so reading it after the removal shows that the closure is still
    // alive.
    self = event.AddListener([&event, &self, &calls, name] {
        event.RemoveListener(self);
        calls.push_back(name);  // its captures live until it returns
    });
    event.AddListener([&] { calls.push_back("next"); });
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "next", "next"}));
}

TEST(HostEventTest, AListenerDestroyingTheEventEndsInvoke) {
    auto event = std::make_unique<host::HostEvent<int>>();
    std::vector<int> calls;
    event->AddAuthoredListener([&](int v) { calls.push_back(v); });
    event->AddListener([&](int v) {
        calls.push_back(v + 1);
        // Destroys the event while its Invoke is on the stack: 10 and 11 are logged, 12 never is.
        event.reset();  // the event's owner went away
    });
    event->AddListener([&](int v) { calls.push_back(v + 2); });
    event->Invoke(10);
    EXPECT_EQ(calls, (std::vector<int>{10, 11}));
}

}  // namespace
