// The listener list every source of notifications keeps: both call orders,
// changes while a call runs (also nested calls, clearing, moving and
// destroying the list), scoped connections and listeners that are host
// objects.
#include "host/core/listener_list.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/object.h"
#include "host/core/object_listener.h"

namespace {

using host::CallOrder;
using Calls = std::vector<std::string>;

class Listener {
public:
    virtual void Hear() = 0;

protected:
    ~Listener() = default;
};

// Writes its name before running the action, so the journal shows the call even when the action
// throws or destroys the list that is calling.
struct Probe final : Listener {
    std::string name;
    Calls* journal = nullptr;
    std::function<void()> action;
    void Hear() override {
        journal->push_back(name);
        if (action) action();
    }
};

// A listener that is a host object, built in storage of the test's own so a
// new one can take a destroyed one's address.
struct ObjectProbe final : host::Object, Listener {
    int heard = 0;
    void Hear() override { ++heard; }
};

using Entry = host::ObjectListener<Listener>;
using List = host::ListenerList<Entry>;

// Get() may give null, as for the entry built from nullptr, so such an entry is passed over
// without touching the journal.
template <CallOrder Order>
void Tell(List& list) {
    list.ForEach<Order>([](const Entry& entry) {
        if (Listener* listener = entry.Get()) listener->Hear();
    });
}

class ListenerListTest : public ::testing::Test {
protected:
    ListenerListTest() {
        for (int i = 1; i <= 5; ++i) {
            L(i).name = "L" + std::to_string(i);
            L(i).journal = &journal;
        }
    }
    // Numbers run from 1 to 5, matching the names: L(1) is probes[0]. There is no range check, so
    // AddProbes takes at most 5.
    Probe& L(int n) { return probes[static_cast<std::size_t>(n - 1)]; }
    void AddProbes(int count) {
        for (int i = 1; i <= count; ++i) list.Add(Entry(&L(i)));
    }
    void Remove(int n) { list.RemoveFirst(Entry(&L(n))); }
    // Hands over the names of one pass and leaves the journal empty. When a listener throws, the
    // last line is not reached and the names so far stay in the journal. The branch is needed
    // because Tell takes the order as a template argument.
    Calls TellAndTake(CallOrder order = CallOrder::LastToFirst) {
        journal.clear();
        if (order == CallOrder::LastToFirst)
            Tell<CallOrder::LastToFirst>(list);
        else
            Tell<CallOrder::FirstToLast>(list);
        return std::exchange(journal, {});
    }

    List list;
    Calls journal;
    Probe probes[5];
};

// The list holds L1, L2, empty, L1, which reads the same both ways; only after the first L1 is
// removed do the two orders give different results.
TEST_F(ListenerListTest, CallsInEitherOrderAndSkipsEmptyEntries) {
    AddProbes(2);
    list.Add(Entry(nullptr));
    list.Add(Entry(&L(1)));  // twice: called twice
    EXPECT_EQ(TellAndTake(CallOrder::LastToFirst), (Calls{"L1", "L2", "L1"}));
    EXPECT_EQ(TellAndTake(CallOrder::FirstToLast), (Calls{"L1", "L2", "L1"}));
    Remove(1);  // the first occurrence
    EXPECT_EQ(TellAndTake(CallOrder::LastToFirst), (Calls{"L1", "L2"}));
    EXPECT_EQ(TellAndTake(CallOrder::FirstToLast), (Calls{"L2", "L1"}));
    EXPECT_EQ(list.Count(), 3u);  // L2, the empty entry, L1
    EXPECT_FALSE(list.RemoveFirst(Entry(&L(3))));
}

// Remove takes one particular entry by its identity, where RemoveFirst goes by equality; a second
// Remove of the same identity finds nothing and returns false.
TEST_F(ListenerListTest, EntriesAreKnownByTheIdentityAddGave) {
    const List::EntryId first = list.Add(Entry(&L(1)));
    const List::EntryId second = list.Add(Entry(&L(1)));
    EXPECT_NE(first, second);
    EXPECT_TRUE(list.Remove(second));  // the second entry, though equal to the first
    EXPECT_FALSE(list.Remove(second));
    EXPECT_TRUE(list.Holds(first));
    EXPECT_FALSE(list.Holds(second));
    EXPECT_EQ(list.Count(), 1u);
}

// One change made during a pass: the listener numbered actor removes the numbers in removes, then
// may add itself once more. The field first lists the calls of the pass in which this happens,
// second those of the next pass.
struct ChangeCase {
    const char* what;
    CallOrder order;
    int listeners;
    int actor;
    std::vector<int> removes;
    bool addsItselfAgain;
    Calls first;
    Calls second;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.what << (c.order == CallOrder::LastToFirst ? ", last to first" : ", first to last");
}

class ListenerListChangeTest : public ListenerListTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ListenerListChangeTest, CallsEveryRemainingListenerExactlyOnce) {
    const ChangeCase& c = GetParam();
    AddProbes(c.listeners);
    bool acted = false;
    L(c.actor).action = [&] {
        // Only the actor's first call changes the list, so the second pass shows what that one
        // change left behind.
        if (std::exchange(acted, true)) return;
        for (int r : c.removes) Remove(r);
        if (c.addsItselfAgain) list.Add(Entry(&L(c.actor)));
    };
    EXPECT_EQ(TellAndTake(c.order), c.first);
    EXPECT_EQ(TellAndTake(c.order), c.second);
}

constexpr CallOrder kBack = CallOrder::LastToFirst;
constexpr CallOrder kForth = CallOrder::FirstToLast;

// First to last, L3 removes 1, 2 and 3, and L4 must still be called though everything before it
// has gone. An entry added during a pass waits for the next: last to first, the new L2 is missing
// from L2, L1 and leads L2, L2, L1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListenerListChangeTest,
    ::testing::Values(
        ChangeCase{"removes itself", kBack, 3, 2, {2}, false, {"L3", "L2", "L1"}, {"L3", "L1"}},
        ChangeCase{"removes one not yet called", kBack, 3, 3, {1}, false, {"L3", "L2"}, {"L3", "L2"}},
        ChangeCase{"removes every one not yet called", kBack, 4, 4, {1, 2, 3}, false, {"L4"}, {"L4"}},
        ChangeCase{"removes one called and one not yet", kBack, 4, 3, {4, 1}, false, {"L4", "L3", "L2"},
                   {"L3", "L2"}},
        ChangeCase{"adds one", kBack, 2, 2, {}, true, {"L2", "L1"}, {"L2", "L2", "L1"}},
        ChangeCase{"removes itself", kForth, 3, 2, {2}, false, {"L1", "L2", "L3"}, {"L1", "L3"}},
        ChangeCase{"removes one not yet called", kForth, 3, 1, {3}, false, {"L1", "L2"}, {"L1", "L2"}},
        ChangeCase{"removes every one not yet called", kForth, 4, 1, {2, 3, 4}, false, {"L1"}, {"L1"}},
        ChangeCase{"removes one called and one not yet", kForth, 4, 2, {1, 4}, false, {"L1", "L2", "L3"},
                   {"L2", "L3"}},
        ChangeCase{"removes itself and every one called", kForth, 4, 3, {1, 2, 3}, false,
                   {"L1", "L2", "L3", "L4"}, {"L4"}},
        ChangeCase{"adds one", kForth, 2, 1, {}, true, {"L1", "L2"}, {"L1", "L2", "L1"}}));

// The outer pass calls L4 and L3; L3 removes L2 and starts an inner pass of L4, L3, L1, after
// which the outer one goes on with L1. The acted flag keeps the inner call of L3 from starting yet
// another pass.
TEST_F(ListenerListTest, ANestedCallAndTheCallAroundItEachCallEveryRemainingListenerOnce) {
    AddProbes(4);
    bool acted = false;
    L(3).action = [&] {
        if (std::exchange(acted, true)) return;
        Remove(2);
        Tell<CallOrder::LastToFirst>(list);
    };
    EXPECT_EQ(TellAndTake(), (Calls{"L4", "L3", "L4", "L3", "L1", "L1"}));
    EXPECT_EQ(TellAndTake(), (Calls{"L4", "L3", "L1"}));
}

TEST_F(ListenerListTest, AFailureLeavesTheCallAndTheListWhole) {
    AddProbes(3);
    L(2).action = [] { throw std::runtime_error("listener failed"); };
    EXPECT_THROW(TellAndTake(), std::runtime_error);
    EXPECT_EQ(journal, (Calls{"L3", "L2"}));
    // The failed call is over: changes during the next one follow only it.
    L(2).action = [&] { Remove(3); };
    // L3 was called before L2 removed it, so it drops out only in the following pass.
    EXPECT_EQ(TellAndTake(), (Calls{"L3", "L2", "L1"}));
    EXPECT_EQ(TellAndTake(), (Calls{"L2", "L1"}));
}

TEST_F(ListenerListTest, ClearingMovingOrDestroyingTheListEndsTheCall) {
    AddProbes(3);
    // L1 is still waiting when L2 clears the list, and is not called; the list can be filled again
    // afterwards.
    L(2).action = [&] { list.Clear(); };
    EXPECT_EQ(TellAndTake(), (Calls{"L3", "L2"}));
    EXPECT_EQ(list.Count(), 0u);

    AddProbes(3);
    List movedTo;
    // The entries live on in movedTo, yet the running pass does not follow them there: L1 is
    // called only once movedTo is told.
    L(2).action = [&] { movedTo = std::move(list); };
    EXPECT_EQ(TellAndTake(), (Calls{"L3", "L2"}));
    L(2).action = nullptr;
    Tell<CallOrder::LastToFirst>(movedTo);
    EXPECT_EQ(std::exchange(journal, {}), (Calls{"L3", "L2", "L1"}));

    auto owned = std::make_unique<List>();
    for (int i = 1; i <= 3; ++i) owned->Add(Entry(&L(i)));
    // The list is destroyed inside its own ForEach, which therefore must not touch it once the
    // listener returns.
    L(2).action = [&] { owned.reset(); };
    Tell<CallOrder::FirstToLast>(*owned);
    EXPECT_EQ(std::exchange(journal, {}), (Calls{"L1", "L2"}));
}

TEST(ListenerListEntryTest, AnEntryGoesOnlyOnceTheListIsWhole) {
    // Each listener owns a connection to the next entry, as a listener's
    // captures may: removing one removes the rest as it goes.
    host::ListenerList<std::function<void()>> list;
    auto third = std::make_shared<host::Connection>(list.Connect([] {}));
    auto second = std::make_shared<host::Connection>(list.Connect([third] {}));
    const auto first = list.Add([second] {});
    // With the local handles released, the captures alone keep the connections alive, so dropping
    // a listener drops the connection it holds.
    second.reset();
    third.reset();
    int calls = 0;
    list.Add([&calls] { ++calls; });
    ASSERT_EQ(list.Count(), 4u);
    // One Remove takes out three entries: destroying the first listener frees the connection to
    // the second, whose listener frees the connection to the third. The count falls from 4 to 1,
    // leaving the counting listener.
    EXPECT_TRUE(list.Remove(first));
    EXPECT_EQ(list.Count(), 1u);
    list.ForEach<CallOrder::FirstToLast>([](const std::function<void()>& call) { call(); });
    EXPECT_EQ(calls, 1);
}

TEST_F(ListenerListTest, AConnectionRemovesExactlyItsOwnEntry) {
    list.Add(Entry(&L(1)));
    {
        // The end of the scope takes out the connection's own entry. Remove(1) has already taken
        // the equal one added before it, so 0 entries are left.
        const host::Connection connection = list.Connect(Entry(&L(1)));
        EXPECT_EQ(TellAndTake(), (Calls{"L1", "L1"}));
        Remove(1);  // the added entry, the first occurrence
        EXPECT_TRUE(connection.Connected());
    }
    EXPECT_EQ(list.Count(), 0u);

    host::Connection outlived;
    {
        List shortLived;
        outlived = shortLived.Connect(Entry(&L(2)));
    }
    outlived.Disconnect();  // the list went first: nothing happens
    EXPECT_FALSE(outlived.Connected());
}

// At namespace scope so that the hooks can count without captures; the test sets both to zero as
// it starts.
int droppedListeners = 0;
int disconnections = 0;

TEST_F(ListenerListTest, ADestroyedHostObjectIsNeverCalledAndNeverMatchesANewOne) {
    droppedListeners = disconnections = 0;
    List watched(host::ListenerListHooks{.droppedDeadListener = [] { ++droppedListeners; },
                                         .disconnecting = []() noexcept { ++disconnections; }});
    alignas(ObjectProbe) std::byte storage[sizeof(ObjectProbe)];
    auto* forgetful = new (storage) ObjectProbe;
    watched.Add(Entry(forgetful));
    forgetful->~ObjectProbe();  // gone without removing itself

    auto* fresh = new (storage) ObjectProbe;
    ASSERT_EQ(static_cast<Listener*>(fresh), static_cast<Listener*>(forgetful));
    watched.Add(Entry(fresh));
    // A match by address alone would take the stale entry, which stands first, and leave the fresh
    // one to be heard in the next pass.
    watched.RemoveFirst(Entry(fresh));  // its own entry, not the stale one
    EXPECT_EQ(watched.Count(), 1u);
    Tell<CallOrder::FirstToLast>(watched);
    EXPECT_EQ(fresh->heard, 0);
    EXPECT_EQ(watched.Count(), 0u);  // the dead entry was dropped
    EXPECT_EQ(droppedListeners, 1);

    host::Connection connection = watched.Connect(Entry(fresh));
    Tell<CallOrder::LastToFirst>(watched);
    EXPECT_EQ(fresh->heard, 1);
    connection.Disconnect();
    // Only the explicit Disconnect has run this hook; neither RemoveFirst nor the dropped dead
    // entry counted.
    EXPECT_EQ(disconnections, 1);
    EXPECT_EQ(watched.Count(), 0u);
    fresh->~ObjectProbe();
}

}  // namespace
