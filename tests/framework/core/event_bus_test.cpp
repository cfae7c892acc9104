/*
 * Pins down how a static event bus, with one listener list per event type, behaves when listeners
 * are added, removed, called, fail or are destroyed. Most tests go through a fixture that boots
 * the bus configuration with emission tracing off, fills the list with probes and compares the
 * journal they write, entry by entry, with the expected call order. Because the list is static
 * rather than owned by a host, the tests that do without the fixture first reset all static state.
 * Later sections change the list from inside a running emission, tie entries to connections, and
 * check the exact trace text the switches produce.
 */
#include "framework/core/event_bus.h"

#include <cstddef>
#include <functional>
#include <new>
#include <stdexcept>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../framework_fixture.h"
#include "framework/core/ostrel_exception.h"

namespace {

using namespace Lumfield::Ostrel::Common::EventBus;
using Lumfield::Ostrel::Common::Core::OstrelCommonException;
using Lumfield::Ostrel::Common::Utility::MemberListing;
using framework_testing::FrameworkTest;
using framework_testing::MessageOf;

// This stays an aggregate, so tests can write {4, 4, true, 0} in field order, and {} gives level
// 0, no success and score 0.
struct LevelCompletedEvent {
    int levelIndex;
    int virtualLevelIndex;
    bool isSuccess;
    int score;

    int LevelIndex() const { return levelIndex; }
    int VirtualLevelIndex() const { return virtualLevelIndex; }
    bool IsSuccess() const { return isSuccess; }
    int Score() const { return score; }

    // The order of these calls is the order of the lines in the argument trace, which the trace
    // cases compare as one exact string.
    void ListMembers(MemberListing& listing) const {
        listing.Property("LevelIndex", LevelIndex());
        listing.Property("VirtualLevelIndex", VirtualLevelIndex());
        listing.Property("IsSuccess", IsSuccess());
        listing.Property("Score", Score());
    }
};

// A second event type gives a second, separate bus; no test adds a listener to it, so its count
// stays at 0.
struct SplashScreenLifetimeEvent {};

using Bus = EventBus<LevelCompletedEvent>;

// A listener target that records its calls in a shared journal and can run
// an action from inside its call.
struct Probe {
    std::string name;
    // Borrowed, not owned: the vector must outlive every emission that can reach this probe.
    // Sharing one between probes is what makes the order across listeners visible.
    std::vector<std::string>* journal;
    // May be empty, in which case the call is just recorded.
    std::function<void()> action;

    // The entry is written before the action runs, so a probe that throws still shows as called,
    // and the entries of a nested emission come after that of the probe that started it.
    void OnEvent(host::Object*, LevelCompletedEvent e) {
        journal->push_back(name + ":" + std::to_string(e.levelIndex));
        if (action) action();
    }
    // Listeners are equal by target and operation, so a fresh one from the same probe can remove
    // an earlier one. It refers to this probe's address, so the probe must stay where it is while
    // it is on the list.
    Bus::Listener Listener() { return MakeListener<&Probe::OnEvent>(this); }
};

// Two operations of one signature on one target, so that a comparison can differ in the operation
// alone.
struct Twin {
    void A(host::Object*, LevelCompletedEvent) {}
    void B(host::Object*, LevelCompletedEvent) {}
};

// Notes the level first and then overwrites its parameter. If two of these shared one record, the
// second would note 99.
struct Mutator {
    std::vector<int>* seen;
    void OnEvent(host::Object*, LevelCompletedEvent e) {
        seen->push_back(e.levelIndex);
        e.levelIndex = 99;
    }
};

struct SenderProbe {
    host::Object* seen = nullptr;
    void OnEvent(host::Object* sender, LevelCompletedEvent) { seen = sender; }
};

// A listener without a target has no object to count in, hence a global; the test that uses it
// sets it to 0 first.
int freeFunctionCalls = 0;
struct Functions {
    static void OnEvent(host::Object*, LevelCompletedEvent) { ++freeFunctionCalls; }
};

// Keeps no connection and does not remove its listener, so its entry is still on the list after
// the component is destroyed.
struct Listening : host::Component {
    int* calls;
    explicit Listening(int* c) : calls(c) {}
    void OnEvent(host::Object*, LevelCompletedEvent) { ++*calls; }
};

class EventBusTest : public FrameworkTest {
protected:
    // Emission tracing starts off so that Infos() holds just the entries a test switches on
    // itself.
    EventBusTest() { config = &BootEventBus({.LogEmit = false}); }

    // Probes L1..Ln, added in that order.
    void AddProbes(int count) {
        // Listeners point into this vector, so it must not reallocate once one is added. The
        // largest case here holds six probes, L1 to L4 plus N1 and N2; a test that needs more than
        // 16 has to raise this.
        probes.reserve(16);
        for (int i = 1; i <= count; ++i) {
            probes.push_back({"L" + std::to_string(i), &journal, nullptr});
            Bus::AddListener(probes.back().Listener());
        }
    }
    // Counts from 1 to match the names: L(1) is probes[0]. A number beyond the last probe throws
    // from at().
    Probe& L(int n) { return probes.at(static_cast<std::size_t>(n - 1)); }
    // Returns what this one emission recorded and leaves the journal empty, so two calls in a row
    // can be compared separately.
    std::vector<std::string> EmitAndTake(int level = 0) {
        journal.clear();
        Bus::Emit(nullptr, {level, level, true, 0});
        return std::exchange(journal, {});
    }

    EventBusConfigModule* config = nullptr;
    std::vector<std::string> journal;
    std::vector<Probe> probes;
};

using Calls = std::vector<std::string>;

TEST_F(EventBusTest, RunsListenersFromLastAddedToFirst) {
    AddProbes(3);
    EXPECT_EQ(EmitAndTake(), (Calls{"L3:0", "L2:0", "L1:0"}));
}

// The list L1 L2 L1 runs backwards. Removing its first entry leaves L2 L1, which runs as L1, L2;
// removing the last would leave L1 L2 and run as L2, L1, so the order shows which one went.
TEST_F(EventBusTest, DuplicatesRunTwiceAndOneRemoveTakesOnlyTheFirstEntry) {
    AddProbes(2);
    Bus::AddListener(L(1).Listener());  // list: L1 L2 L1
    EXPECT_EQ(EmitAndTake(), (Calls{"L1:0", "L2:0", "L1:0"}));
    Bus::RemoveListener(L(1).Listener());  // list: L2 L1
    EXPECT_EQ(EmitAndTake(), (Calls{"L1:0", "L2:0"}));
}

TEST_F(EventBusTest, ListenersAreEqualByTargetAndOperation) {
    Twin first, second;
    EXPECT_EQ(MakeListener<&Twin::A>(&first), MakeListener<&Twin::A>(&first));
    EXPECT_NE(MakeListener<&Twin::A>(&first), MakeListener<&Twin::B>(&first));
    EXPECT_NE(MakeListener<&Twin::A>(&first), MakeListener<&Twin::A>(&second));
}

TEST_F(EventBusTest, RemovingAListenerThatWasNeverAddedChangesNothing) {
    config->SetSwitches({.LogEmit = false, .LogRemoveListener = true});
    AddProbes(2);
    Probe stranger{"X", &journal, nullptr};
    Bus::RemoveListener(stranger.Listener());
    EXPECT_EQ(Bus::ListenerCount(), 2u);
    // The removal is traced although nothing matched, so this entry tells that a removal was asked
    // for, not that it took place.
    EXPECT_EQ(Infos(), (Calls{"EventBus<LevelCompletedEvent>: Removing listener"}));
}

TEST_F(EventBusTest, EachListenerGetsItsOwnCopyOfTheRecord) {
    std::vector<int> seen;
    Mutator a{&seen}, b{&seen};
    Bus::AddListener(MakeListener<&Mutator::OnEvent>(&a));
    Bus::AddListener(MakeListener<&Mutator::OnEvent>(&b));
    Bus::Emit(nullptr, {4, 4, true, 0});
    // The second listener would see 99 here if the first one's write reached it.
    EXPECT_EQ(seen, (std::vector<int>{4, 4}));
}

TEST_F(EventBusTest, PassesTheSenderOnUnread) {
    SenderProbe probe;
    Bus::AddListener(MakeListener<&SenderProbe::OnEvent>(&probe));
    auto& emitter = Host().CreateObject("Emitter");
    Bus::Emit(&emitter, {});
    EXPECT_EQ(probe.seen, &emitter);
}

TEST_F(EventBusTest, AnEmptyListenerIsNotAdded) {
    Bus::AddListener(Bus::Listener());
    EXPECT_EQ(Bus::ListenerCount(), 0u);
    EXPECT_EQ(Warnings(), (Calls{"EventBus<LevelCompletedEvent>: ignored an empty listener"}));
}

// The listener passed to the removal is built anew, so it has to match by its operation alone. The
// second emission then finds nobody and the count stays at 1.
TEST_F(EventBusTest, FreeFunctionsAreListenersToo) {
    freeFunctionCalls = 0;
    Bus::AddListener(MakeListener<&Functions::OnEvent>());
    Bus::Emit(nullptr, {});
    Bus::RemoveListener(MakeListener<&Functions::OnEvent>());
    Bus::Emit(nullptr, {});
    EXPECT_EQ(freeFunctionCalls, 1);
}

// --- changes to the list during an emission ---------------------------------

struct DuringEmissionCase {
    const char* what;
    // How many probes, L1 to Ln, are on the list before the first emission.
    int listeners;
    int actor;                       // the listener that acts when called
    std::vector<int> removes;        // listeners it removes, in order
    int adds;                        // new listeners it adds
    // Calls of the emission in which the actor acts; the next field holds those of a second one
    // over the list as it was left.
    Calls firstEmission;
    Calls secondEmission;
};

// GoogleTest finds this overload by its name and argument type and uses it to print the parameter
// of a failing case.
void PrintTo(const DuringEmissionCase& c, std::ostream* os) { *os << c.what; }

class EventBusDuringEmissionTest : public EventBusTest,
                                   public ::testing::WithParamInterface<DuringEmissionCase> {};

TEST_P(EventBusDuringEmissionTest, KeepsOrderAndCallsEachRemainingListenerOnce) {
    const DuringEmissionCase& c = GetParam();
    AddProbes(c.listeners);
    // The new probes are built now but added to the list by the actor. They follow the L probes in
    // the vector, so with 4 listeners N1 is L(5) and N2 is L(6).
    for (int i = 0; i < c.adds; ++i) probes.push_back({"N" + std::to_string(i + 1), &journal, nullptr});
    bool acted = false;
    L(c.actor).action = [&] {
        // The actor acts on its first call alone, so the second emission shows the settled list
        // without further changes.
        if (std::exchange(acted, true)) return;
        for (int r : c.removes) Bus::RemoveListener(L(r).Listener());
        for (int i = 0; i < c.adds; ++i) Bus::AddListener(L(c.listeners + 1 + i).Listener());
    };
    EXPECT_EQ(EmitAndTake(), c.firstEmission) << c.what;
    EXPECT_EQ(EmitAndTake(), c.secondEmission) << c.what;
}

// Take the last case: L4 runs first, removes L1 and L3 and adds N1 and N2, leaving L2 L4 N1 N2.
// The running emission goes on to L2 and ignores the newcomers; the next one runs N2, N1, L4, L2.
// In the case before it, L3 removes entries above, at and below its own place, and L1 must still
// get its one call.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventBusDuringEmissionTest,
    ::testing::Values(
        DuringEmissionCase{"adds a listener", 3, 3, {}, 1, {"L3:0", "L2:0", "L1:0"},
                           {"N1:0", "L3:0", "L2:0", "L1:0"}},
        DuringEmissionCase{"removes itself", 3, 2, {2}, 0, {"L3:0", "L2:0", "L1:0"}, {"L3:0", "L1:0"}},
        DuringEmissionCase{"removes one already called", 3, 2, {3}, 0, {"L3:0", "L2:0", "L1:0"}, {"L2:0", "L1:0"}},
        DuringEmissionCase{"removes one not yet called", 5, 5, {2}, 0, {"L5:0", "L4:0", "L3:0", "L1:0"},
                           {"L5:0", "L4:0", "L3:0", "L1:0"}},
        DuringEmissionCase{"removes every one not yet called", 4, 4, {1, 2, 3}, 0, {"L4:0"}, {"L4:0"}},
        DuringEmissionCase{"removes all but the first", 4, 3, {4, 3, 2}, 0, {"L4:0", "L3:0", "L1:0"}, {"L1:0"}},
        DuringEmissionCase{"removes lower ones and adds", 4, 4, {1, 3}, 2, {"L4:0", "L2:0"},
                           {"N2:0", "N1:0", "L4:0", "L2:0"}}));

// L4 starts an inner emission at level 7, in which L3 removes L1. Both emissions are under way at
// that moment, so both must skip L1: the inner one ends with L2:7, and the outer one resumes with
// L3:0 and ends with L2:0.
TEST_F(EventBusTest, NestedEmissionOnTheSameBusFollowsRemovalsToo) {
    AddProbes(4);
    bool nested = false;
    L(4).action = [&] {
        if (std::exchange(nested, true)) return;
        Bus::Emit(nullptr, {7, 7, true, 0});
    };
    L(3).action = [&] {
        if (journal.size() != 3) return;  // only in the nested emission: L4:0, L4:7, L3:7
        Bus::RemoveListener(L(1).Listener());
    };
    EXPECT_EQ(EmitAndTake(), (Calls{"L4:0", "L4:7", "L3:7", "L2:7", "L3:0", "L2:0"}));
}

TEST_F(EventBusTest, AFailingListenerLeavesEmitAndSkipsTheRest) {
    AddProbes(3);
    // L2 is in the middle of the backward run, so L3 has been called and L1 has not when the
    // exception leaves Emit.
    L(2).action = [] { throw std::runtime_error("listener failed"); };
    journal.clear();
    EXPECT_THROW(Bus::Emit(nullptr, {}), std::runtime_error);
    EXPECT_EQ(journal, (Calls{"L3:0", "L2:0"}));
    EXPECT_EQ(Bus::ListenerCount(), 3u);
    L(2).action = nullptr;
    // A full run shows that the aborted emission left nothing behind that would hinder the next.
    EXPECT_EQ(EmitAndTake(), (Calls{"L3:0", "L2:0", "L1:0"}));
}

TEST_F(EventBusTest, EmitToEveryListenerCallsThemAllAndThrowsTheFirstFailure) {
    AddProbes(4);
    L(3).action = [] { throw std::runtime_error("first"); };
    // A different exception type from L3's: were this later failure the one thrown, the handler
    // below would not catch it and the test would fail.
    L(1).action = [] { throw std::logic_error("second"); };
    journal.clear();
    try {
        Bus::EmitToEveryListener(nullptr, {});
        ADD_FAILURE() << "no failure came out";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first");
    }
    EXPECT_EQ(journal, (Calls{"L4:0", "L3:0", "L2:0", "L1:0"}));
    EXPECT_EQ(Bus::ListenerCount(), 4u);
}

TEST_F(EventBusTest, NeverCallsIntoADestroyedComponent) {
    int calls = 0;
    auto& object = Host().CreateObject("Forgetful");
    auto& component = object.AddComponent<Listening>(&calls);
    Bus::AddListener(MakeListener<&Listening::OnEvent>(&component));
    // L1 is added after the component, so it runs first and the dead entry is reached last.
    AddProbes(1);
    Host().DestroyImmediate(object);
    EXPECT_EQ(EmitAndTake(), (Calls{"L1:0"}));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Errors(), (Calls{"EventBus<LevelCompletedEvent>: skipped a listener whose target has been destroyed"}));
}

// A host object a test builds in storage of its own, so that a new one can
// take the exact address of a destroyed one.
struct Reusable : host::Object {
    // Lives inside the object, so each object built in the same storage starts again from 0.
    int calls = 0;
    void OnEvent(host::Object*, LevelCompletedEvent) { ++calls; }
};

// The list holds the stale entry first and the new one second, both for the same address and
// operation. Matching by address alone would make the removal take the stale one, as it comes
// first.
TEST_F(EventBusTest, AStaleEntryNeverMatchesANewObjectAtTheSameAddress) {
    alignas(Reusable) std::byte storage[sizeof(Reusable)];
    auto* forgetful = new (storage) Reusable;
    Bus::AddListener(MakeListener<&Reusable::OnEvent>(forgetful));
    forgetful->~Reusable();  // destroyed without removing its listener

    auto* fresh = new (storage) Reusable;
    ASSERT_EQ(static_cast<void*>(fresh), static_cast<void*>(forgetful));
    Bus::AddListener(MakeListener<&Reusable::OnEvent>(fresh));
    Bus::RemoveListener(MakeListener<&Reusable::OnEvent>(fresh));  // its own entry, not the stale one
    EXPECT_EQ(Bus::ListenerCount(), 1u);
    Bus::Emit(nullptr, {});
    // The count of 1 above would hold whichever entry had been removed. This check tells them
    // apart: had the new object's entry stayed, the emission would have called it.
    EXPECT_EQ(fresh->calls, 0);
    EXPECT_EQ(Bus::ListenerCount(), 0u);  // the dead entry was dropped
    // With the dead entry gone, a second emission adds no second error, so the list below holds
    // one.
    Bus::Emit(nullptr, {});
    EXPECT_EQ(Errors(), (Calls{"EventBus<LevelCompletedEvent>: skipped a listener whose target has been destroyed"}));
    // Built with placement new, so its destructor has to be called by hand before the storage
    // goes.
    fresh->~Reusable();
}

TEST_F(EventBusTest, AConnectionKeepsItsListenerUntilItGoes) {
    config->SetSwitches({.LogEmit = false, .LogAddListener = true, .LogRemoveListener = true});
    AddProbes(1);
    {
        const host::Connection connection = Bus::Connect(L(1).Listener());  // a second entry of L1
        EXPECT_TRUE(connection.Connected());
        EXPECT_EQ(EmitAndTake(), (Calls{"L1:0", "L1:0"}));
    }
    EXPECT_EQ(EmitAndTake(), (Calls{"L1:0"}));
    // Two additions, one plain and one through the connection, and one removal, written when the
    // connection left its scope.
    EXPECT_EQ(Infos(), (Calls{"EventBus<LevelCompletedEvent>: Adding listener",
                              "EventBus<LevelCompletedEvent>: Adding listener",
                              "EventBus<LevelCompletedEvent>: Removing listener"}));
    EXPECT_FALSE(Bus::Connect(Bus::Listener()).Connected());  // an empty listener is not added
}

// RemoveListener would take the first equal entry, the plain L2 that is still to come, and the
// first emission would be L2, L3, L1. The connection takes L2' instead, so L2 is still called. In
// the second emission L3 disconnects again, which changes nothing.
TEST_F(EventBusTest, AConnectionRemovesItsOwnEntryEvenDuringAnEmission) {
    AddProbes(3);
    host::Connection second = Bus::Connect(L(2).Listener());  // list: L1 L2 L3 L2'
    L(3).action = [&] { second.Disconnect(); };               // L2' already called, L2 still to come
    EXPECT_EQ(EmitAndTake(), (Calls{"L2:0", "L3:0", "L2:0", "L1:0"}));
    EXPECT_EQ(EmitAndTake(), (Calls{"L3:0", "L2:0", "L1:0"}));
    Bus::RemoveListener(L(2).Listener());
    EXPECT_EQ(EmitAndTake(), (Calls{"L3:0", "L1:0"}));
}

// A component that listens for as long as it exists, through a connection.
struct Connected : host::Component {
    int* calls;
    // Destroyed together with the component, and that takes the entry off the list.
    host::Connection connection;
    explicit Connected(int* c) : calls(c) {}
    void OnCreate() override { connection = Bus::Connect(MakeListener<&Connected::OnEvent>(this)); }
    void OnEvent(host::Object*, LevelCompletedEvent) { ++*calls; }
};

TEST_F(EventBusTest, AComponentsConnectionGoesWithIt) {
    int calls = 0;
    auto& object = Host().CreateObject("Owner");
    object.AddComponent<Connected>(&calls);
    Bus::Emit(nullptr, {});
    Host().DestroyImmediate(object);
    EXPECT_EQ(Bus::ListenerCount(), 0u);
    Bus::Emit(nullptr, {});
    EXPECT_EQ(calls, 1);
    // The entry was removed with its component, so the emission meets no dead target and reports
    // no error, unlike the component that keeps no connection.
    EXPECT_TRUE(Errors().empty());
    Host().CreateObject("Kept").AddComponent<Connected>(&calls);  // goes with the host
}

// The connection outlives the host that held the configuration. Disconnecting must still take the
// entry off, although RemoveListener throws in that state, because a connection also disconnects
// from its destructor.
TEST(EventBusConnectionTest, DisconnectingNeverFailsEvenWithoutAConfiguration) {
    namespace Common = Lumfield::Ostrel::Common;
    Common::Core::ResetAllStaticState();
    std::vector<std::string> journal;
    Probe probe{"L1", &journal, nullptr};
    // Declared outside the block below so that it is still connected when the first host goes.
    host::Connection connection;
    {
        host::Host booted(framework_testing::QuietOptions());
        // The configuration module and the registry that lists it must both be among the assets
        // before Bootstrap runs, and Connect needs the result.
        auto& config = booted.Assets().Add(
            "Modules/EventBus", std::make_unique<EventBusConfigModule>(EventBusSwitches{.LogRemoveListener = true}));
        booted.Assets().Add("ModuleRegistry", std::make_unique<Common::ModuleManagement::ModuleRegistry>(
                                                  std::vector<host::Ref<Common::ModuleManagement::Module>>{&config}));
        Common::ModuleManagement::Bootstrapper::Bootstrap();
        connection = Bus::Connect(probe.Listener());
    }
    host::Host bare(framework_testing::QuietOptions());  // a host, but no configuration registered
    EXPECT_NO_THROW(connection.Disconnect());
    EXPECT_EQ(Bus::ListenerCount(), 0u);
    // The list and the registrations are static, so they are cleared again for whatever test runs
    // next in this process.
    Common::Core::ResetAllStaticState();
}

// --- traces ---------------------------------------------------------------

struct TraceCase {
    EventBusSwitches switches;
    // The complete expected list in the order written, so an unexpected extra entry fails the case
    // too.
    Calls infos;
};

void PrintTo(const TraceCase& c, std::ostream* os) {
    *os << "emit " << c.switches.LogEmit << " arguments " << c.switches.LogArguments << " add "
        << c.switches.LogAddListener << " remove " << c.switches.LogRemoveListener;
}

class EventBusTraceTest : public EventBusTest, public ::testing::WithParamInterface<TraceCase> {};

// Two additions, one emission and one removal, so each of the four switches has something to act
// on.
TEST_P(EventBusTraceTest, WritesExactlyTheSwitchedOnEntries) {
    config->SetSwitches(GetParam().switches);
    AddProbes(2);
    Bus::Emit(nullptr, {4, 4, true, 0});
    Bus::RemoveListener(L(2).Listener());
    EXPECT_EQ(Infos(), GetParam().infos);
}

// LogArguments has no effect without LogEmit, as the second case shows. With both on, the
// arguments join the emission's own entry instead of forming a new one: one line per property,
// then an empty line.
INSTANTIATE_TEST_SUITE_P(
    Switches, EventBusTraceTest,
    ::testing::Values(
        TraceCase{{.LogEmit = false, .LogArguments = false, .LogAddListener = false, .LogRemoveListener = false}, {}},
        TraceCase{{.LogEmit = false, .LogArguments = true, .LogAddListener = false, .LogRemoveListener = false}, {}},
        TraceCase{{.LogEmit = true, .LogArguments = false, .LogAddListener = false, .LogRemoveListener = false},
                  {"EventBus<LevelCompletedEvent>: Emitting to 2 listeners\n"}},
        TraceCase{{.LogEmit = true, .LogArguments = true, .LogAddListener = false, .LogRemoveListener = false},
                  {"EventBus<LevelCompletedEvent>: Emitting to 2 listeners\n"
                   "LevelIndex: 4\nVirtualLevelIndex: 4\nIsSuccess: True\nScore: 0\n\n"}},
        TraceCase{{.LogEmit = false, .LogArguments = false, .LogAddListener = true, .LogRemoveListener = true},
                  {"EventBus<LevelCompletedEvent>: Adding listener", "EventBus<LevelCompletedEvent>: Adding listener",
                   "EventBus<LevelCompletedEvent>: Removing listener"}}));

TEST_F(EventBusTest, EmitWithoutListenersWritesOnlyItsTrace) {
    // Unnamed switches take their defaults, and the expected entry shows that these trace
    // emissions.
    config->SetSwitches({});
    EventBus<SplashScreenLifetimeEvent>::Emit(nullptr, {});
    EXPECT_EQ(Infos(), (Calls{"EventBus<SplashScreenLifetimeEvent>: Emitting to 0 listeners\n"}));
}

TEST_F(EventBusTest, SwitchesTakeEffectAtOnce) {
    AddProbes(1);
    Bus::Emit(nullptr, {});
    config->SetSwitches({.LogEmit = true});
    Bus::Emit(nullptr, {});
    // One entry for two emissions: the first ran while the switch was off.
    EXPECT_EQ(Infos(), (Calls{"EventBus<LevelCompletedEvent>: Emitting to 1 listeners\n"}));
}

// Leaves out the fixture because that would register a configuration; static state is reset so
// that none remains from an earlier test.
TEST(EventBusWithoutConfigTest, EveryOperationFailsBeforeTouchingTheList) {
    Lumfield::Ostrel::Common::Core::ResetAllStaticState();
    host::Host host(framework_testing::QuietOptions());
    std::vector<std::string> journal;
    Probe probe{"L1", &journal, nullptr};
    const std::string text =
        "No instances of EventBusConfigModule is registered! Make sure you have an instance registered on the "
        "ModuleRegistry.";
    const std::function<void()> operations[] = {
        [&] { Bus::AddListener(probe.Listener()); },
        [&] { Bus::RemoveListener(probe.Listener()); },
        [&] { Bus::Emit(nullptr, {}); },
    };
    for (const auto& operation : operations) EXPECT_EQ(MessageOf<OstrelCommonException>(operation), text);
    // The failed AddListener must not have left its entry behind, and the empty journal below
    // shows that the probe was not called.
    EXPECT_EQ(Bus::ListenerCount(), 0u);
    EXPECT_TRUE(journal.empty());
}

}  // namespace
