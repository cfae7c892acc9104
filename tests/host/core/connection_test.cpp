// Scoped connections, with a host event as their source.
#include "host/core/connection.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/ui/host_event.h"

namespace {

using Calls = std::vector<std::string>;

// The listeners write to a list in the fixture, so a test can check both which of them ran and in
// what order.
class ConnectionTest : public ::testing::Test {
protected:
    // The closure owns its name but refers to the fixture through `this`, so it must not be called
    // after the test object is gone.
    auto Record(std::string name) {
        return [this, name = std::move(name)] { calls.push_back(name); };
    }
    // Clears the list before the call and empties it again on return, so each result covers a
    // single invocation.
    Calls InvokeAndTake(host::HostEvent<>& on) {
        calls.clear();
        on.Invoke();
        return std::exchange(calls, {});
    }

    host::HostEvent<> event;
    Calls calls;
};

TEST_F(ConnectionTest, TheListenerStaysExactlyAsLongAsItsConnection) {
    event.AddListener(Record("added"));
    {
        host::Connection scoped = event.Connect(Record("scoped"));
        EXPECT_TRUE(scoped.Connected());
        EXPECT_EQ(InvokeAndTake(event), (Calls{"added", "scoped"}));
    }
    EXPECT_EQ(InvokeAndTake(event), (Calls{"added"}));
    // The plain listener has no connection tied to it and stays when the scope ends.
    EXPECT_EQ(event.RuntimeListenerCount(), 1u);
}

TEST_F(ConnectionTest, DisconnectRemovesOnlyItsOwnEntryAndOnlyOnce) {
    host::Connection first = event.Connect(Record("first"));
    host::Connection second = event.Connect(Record("second"));
    // Disconnecting twice must do nothing the second time, and in particular must not take away
    // the second listener.
    first.Disconnect();
    EXPECT_FALSE(first.Connected());
    first.Disconnect();  // nothing left to remove
    EXPECT_TRUE(second.Connected());
    EXPECT_EQ(InvokeAndTake(event), (Calls{"second"}));
}

TEST_F(ConnectionTest, MovingHandsTheEntryOverAndAssigningDropsTheOldOne) {
    host::Connection a = event.Connect(Record("a"));
    host::Connection moved = std::move(a);
    EXPECT_FALSE(a.Connected());  // NOLINT(bugprone-use-after-move): a moved-from connection holds nothing
    // The entry now belongs to `moved`, so disconnecting the emptied connection has to leave it
    // alone.
    a.Disconnect();
    EXPECT_EQ(InvokeAndTake(event), (Calls{"a"}));
    // The right side is evaluated first, so "b" is already connected when the assignment drops
    // "a".
    moved = event.Connect(Record("b"));  // "a" goes
    EXPECT_EQ(InvokeAndTake(event), (Calls{"b"}));
    // Assigning an empty connection has the same effect as disconnecting.
    moved = host::Connection();
    EXPECT_EQ(InvokeAndTake(event), Calls{});
}

TEST_F(ConnectionTest, IsSafeWhenTheSourceOrTheEntryWentFirst) {
    // Declared outside the block so that it outlives the event it is connected to.
    host::Connection outlived;
    {
        host::HostEvent<> shortLived;
        outlived = shortLived.Connect(Record("x"));
    }
    EXPECT_FALSE(outlived.Connected());
    outlived.Disconnect();  // the event is gone: nothing happens

    host::Connection cleared = event.Connect(Record("cleared"));
    event.RemoveAllListeners();
    EXPECT_FALSE(cleared.Connected());
    // Connected after the clearing, so a stale connection that identified its entry by position
    // alone could hit this one.
    host::Connection later = event.Connect(Record("later"));
    cleared.Disconnect();  // its entry went with RemoveAllListeners; "later" stays
    EXPECT_EQ(InvokeAndTake(event), (Calls{"later"}));
}

TEST_F(ConnectionTest, FollowsAnEventThatMoves) {
    // Held by pointer so that the original can be destroyed before the connection is used, which
    // shows that the connection now reaches the new event.
    auto original = std::make_unique<host::HostEvent<>>();
    host::Connection connection = original->Connect(Record("moved"));
    host::HostEvent<> target(std::move(*original));
    original.reset();
    EXPECT_TRUE(connection.Connected());
    EXPECT_EQ(InvokeAndTake(target), (Calls{"moved"}));
    connection.Disconnect();
    EXPECT_EQ(InvokeAndTake(target), Calls{});

    host::HostEvent<> assigned;
    host::Connection old = assigned.Connect(Record("old"));
    host::HostEvent<> source;
    host::Connection taken = source.Connect(Record("taken"));
    // Move assignment drops the target's own listeners and takes over the source's, along with
    // their connections.
    assigned = std::move(source);
    EXPECT_FALSE(old.Connected());  // its entry was replaced with the moved-in ones
    EXPECT_TRUE(taken.Connected());
    taken.Disconnect();
    EXPECT_EQ(InvokeAndTake(assigned), Calls{});
}

TEST_F(ConnectionTest, AListenerMayDropItsOwnConnectionWhileItRuns) {
    // Declared empty first because the listener captures it by reference and needs it to exist.
    // The entry then vanishes during the invocation, and the listener after it must still be
    // called.
    host::Connection self;
    self = event.Connect([&] {
        calls.push_back("once");
        self.Disconnect();
    });
    host::Connection other = event.Connect(Record("other"));
    EXPECT_EQ(InvokeAndTake(event), (Calls{"once", "other"}));
    EXPECT_EQ(InvokeAndTake(event), (Calls{"other"}));
}

}  // namespace
