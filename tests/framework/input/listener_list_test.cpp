// The input handlers' listener list: order, changes while telling, scoped
// connections and listeners that are host objects.
#include "framework/input/listener_list.h"

#include <cstddef>
#include <functional>
#include <new>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/object.h"

namespace {

using Lumfield::Ostrel::Common::Input::ListenerList;
using Calls = std::vector<std::string>;

// The protected, non-virtual destructor stops code from deleting a listener through this
// interface; whoever made the object keeps ownership.
class Listener {
public:
    virtual void Hear() = 0;

protected:
    ~Listener() = default;
};

// Notes its name before running the action, so the journal shows that it was told even when the
// action removes it from the list.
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

class ListenerListTest : public ::testing::Test {
protected:
    ListenerListTest() {
        for (int i = 1; i <= 5; ++i) {
            L(i).name = "L" + std::to_string(i);
            L(i).journal = &journal;
        }
    }
    // Takes numbers from 1 to 5, so that L(1) is the probe named "L1"; other numbers fall outside
    // the array.
    Probe& L(int n) { return probes[static_cast<std::size_t>(n - 1)]; }
    void AddProbes(int count) {
        for (int i = 1; i <= count; ++i) list.Add(&L(i));
    }
    // Runs one full pass and returns only that pass's names, leaving the journal empty for the
    // next.
    Calls TellAndTake() {
        journal.clear();
        list.ForEachLastToFirst([](Listener& l) { l.Hear(); });
        return std::exchange(journal, {});
    }

    ListenerList<Listener> list;
    Calls journal;
    Probe probes[5];
};

// The entries are L1, L2, empty, L1, told backwards. Removing L1 takes the one at the front and
// leaves L2, empty, L1, so the next pass gives L1, L2. Had the last one gone, the order would have
// been L2, L1.
TEST_F(ListenerListTest, TellsFromTheLastAddedAndSkipsEmptyEntries) {
    AddProbes(2);
    list.Add(nullptr);
    list.Add(&L(1));  // twice: told twice
    EXPECT_EQ(TellAndTake(), (Calls{"L1", "L2", "L1"}));
    list.Remove(&L(1));  // the first occurrence
    EXPECT_EQ(TellAndTake(), (Calls{"L1", "L2"}));
    EXPECT_EQ(list.Count(), 3u);  // L2, the empty entry, L1
}

// One change made while the list is being told: the actor, when heard, removes the numbered
// listeners and may add itself again. The field first holds the names heard in that pass, second
// those of the pass after it.
struct ChangeCase {
    const char* what;
    int listeners;
    int actor;
    std::vector<int> removes;
    bool addsItselfAgain;
    Calls first;
    Calls second;
};

// Found by GoogleTest through its argument's namespace, so a failing case prints its description.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.what; }

class ListenerListChangeTest : public ListenerListTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ListenerListChangeTest, TellsEveryRemainingListenerExactlyOnce) {
    const ChangeCase& c = GetParam();
    AddProbes(c.listeners);
    bool acted = false;
    L(c.actor).action = [&] {
        // The action works only once. In the "adds one" case the actor is heard twice in the
        // second pass, and would otherwise go on adding entries.
        if (std::exchange(acted, true)) return;
        for (int r : c.removes) list.Remove(&L(r));
        if (c.addsItselfAgain) list.Add(&L(c.actor));
    };
    EXPECT_EQ(TellAndTake(), c.first);
    EXPECT_EQ(TellAndTake(), c.second);
}

// In the fourth case L4 has been told when L3 removes L4 and L1. The entries shift from L1, L2,
// L3, L4 to L2, L3, yet the pass must go on to L2 without repeating L3 or skipping L2. An entry
// added during a pass waits for the next one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListenerListChangeTest,
    ::testing::Values(
        ChangeCase{"removes itself", 3, 2, {2}, false, {"L3", "L2", "L1"}, {"L3", "L1"}},
        ChangeCase{"removes one not yet told", 3, 3, {1}, false, {"L3", "L2"}, {"L3", "L2"}},
        ChangeCase{"removes every one not yet told", 4, 4, {1, 2, 3}, false, {"L4"}, {"L4"}},
        ChangeCase{"removes one told and one not yet", 4, 3, {4, 1}, false, {"L4", "L3", "L2"}, {"L3", "L2"}},
        ChangeCase{"adds one", 2, 2, {}, true, {"L2", "L1"}, {"L2", "L2", "L1"}}));

TEST_F(ListenerListTest, AConnectionRemovesExactlyItsOwnEntry) {
    list.Add(&L(1));
    {
        const host::Connection connection = list.Connect(&L(1));
        EXPECT_EQ(TellAndTake(), (Calls{"L1", "L1"}));
        list.Remove(&L(1));  // the added entry, the first occurrence
        // Both entries hold the same pointer, so the connection has to know its own entry by more
        // than the address. Leaving the scope then removes that one, and the count drops to 0.
        EXPECT_TRUE(connection.Connected());
    }
    EXPECT_EQ(list.Count(), 0u);

    host::Connection outlived;
    {
        ListenerList<Listener> shortLived;
        outlived = shortLived.Connect(&L(2));
    }
    outlived.Disconnect();  // the list went first: nothing happens
    EXPECT_FALSE(outlived.Connected());
}

TEST_F(ListenerListTest, ADestroyedHostObjectIsNeverToldAndNeverMatchesANewOne) {
    alignas(ObjectProbe) std::byte storage[sizeof(ObjectProbe)];
    auto* forgetful = new (storage) ObjectProbe;
    list.Add(forgetful);
    forgetful->~ObjectProbe();  // gone without removing itself

    auto* fresh = new (storage) ObjectProbe;
    // The premise of the test: old and new listener share one address, so comparing pointers alone
    // could not tell them apart.
    ASSERT_EQ(static_cast<Listener*>(fresh), static_cast<Listener*>(forgetful));
    list.Add(fresh);
    list.Remove(fresh);  // its own entry, not the stale one
    // The entry still counted is the stale one. The pass below must drop it without calling Hear,
    // which would otherwise reach the new object at that address and raise its count.
    EXPECT_EQ(list.Count(), 1u);
    list.ForEachLastToFirst([](Listener& l) { l.Hear(); });
    EXPECT_EQ(fresh->heard, 0);
    EXPECT_EQ(list.Count(), 0u);  // the dead entry was dropped
    // Objects built by placement new are not destroyed with their storage, so the destructor is
    // called by hand.
    fresh->~ObjectProbe();
}

}  // namespace
