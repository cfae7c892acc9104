// The list-driven state machine, driven through the host's lifecycle frame by
// frame: which state is active, and the exact order of the enable, enter,
// disable and exit calls.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../framework_fixture.h"
#include "framework/state_machine/state.h"
#include "framework/state_machine/state_machine.h"

namespace {

using Lumfield::Ostrel::StateMachine::State;
using Lumfield::Ostrel::StateMachine::StateMachine;
using framework_testing::FrameworkTest;
using framework_testing::MessageOf;
using Journal = std::vector<std::string>;

// The checks count frames, not seconds, so the length of the step does not affect them.
constexpr float kFrame = 1.0f / 60.0f;

// Writes "<name>.<call>" for its enable, disable, enter and exit calls, and
// can run an action inside its next OnExit.
class JournalState final : public State {
public:
    // The journal is shared: the host writes the last calls into it while the
    // test fixture is torn down.
    JournalState(std::shared_ptr<Journal> journal, std::string name) : journal_(std::move(journal)), name_(std::move(name)) {}

    // The action is kept for one exit only. A second call before that exit replaces the first
    // action.
    void InsideNextExit(std::function<void()> action) { onExit_ = std::move(action); }
    // In the body, StateMachine is the member inherited from State, which hides the class of the
    // same name. That is why the return type is written out in full.
    const ::Lumfield::Ostrel::StateMachine::StateMachine* Machine() const { return StateMachine.Get(); }

protected:
    void OnEnable() override { Write("OnEnable"); }
    void OnDisable() override { Write("OnDisable"); }
    void OnEnter() override { Write("OnEnter"); }
    void OnExit() override {
        Write("OnExit");
        // The action is taken out of onExit_ before it runs, so it runs once even if it causes
        // another exit of this state, and it may set a new action for the next one.
        if (auto action = std::exchange(onExit_, nullptr)) action();
    }

private:
    void Write(const char* call) { journal_->push_back(name_ + "." + call); }

    std::shared_ptr<Journal> journal_;
    std::string name_;
    std::function<void()> onExit_;
};

class StateMachineTest : public FrameworkTest {
protected:
    // A machine on one object, its states on another (added first, so each
    // state is created, and enabled, before the machine links it).
    StateMachine& MakeMachine(const std::vector<std::string>& names) {
        host::SceneObject& holder = Host().CreateObject("States");
        std::vector<host::Ref<State>> refs;
        for (const std::string& name : names) {
            states_.push_back(&holder.AddComponent<JournalState>(journal_, name));
            refs.emplace_back(states_.back());
        }
        // Drops the OnEnable lines the states wrote when they were added, so the journal starts
        // with what the machine itself does.
        journal_->clear();
        return Host().CreateObject("Machine").AddComponent<StateMachine>(refs);
    }
    // The same machine, listing existing states in any order (repeats allowed).
    StateMachine& MakeMachineOver(const std::vector<JournalState*>& order) {
        std::vector<host::Ref<State>> refs(order.begin(), order.end());
        return Host().CreateObject("Machine").AddComponent<StateMachine>(refs);
    }
    JournalState& S(std::size_t i) { return *states_.at(i); }
    std::vector<bool> EnabledFlags() const {
        std::vector<bool> flags;
        for (const JournalState* state : states_) flags.push_back(state->Enabled());
        return flags;
    }
    // Empties the journal as it returns it, so each check covers just the calls made since the
    // last one.
    Journal TakeJournal() { return std::exchange(*journal_, {}); }
    void Frame() { Host().RunFrame(kFrame); }

    std::shared_ptr<Journal> journal_ = std::make_shared<Journal>();
    std::vector<JournalState*> states_;
};

TEST_F(StateMachineTest, CreationDisablesAndLinksEveryStateAndTheFirstFrameEntersOnlyTheFirst) {
    StateMachine& machine = MakeMachine({"A", "B", "C"});
    // The states were enabled when they were added, so the machine has to switch them off. That
    // alone is not an exit: no OnExit is written.
    EXPECT_EQ(TakeJournal(), (Journal{"A.OnDisable", "B.OnDisable", "C.OnDisable"})) << "no state is entered at creation";
    EXPECT_EQ(EnabledFlags(), (std::vector<bool>{false, false, false}));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(S(i).Machine(), &machine);
    EXPECT_EQ(machine.CurrentState(), &S(0)) << "the index starts at 0 before anything is entered";

    Frame();
    EXPECT_EQ(TakeJournal(), (Journal{"A.OnEnable", "A.OnEnter"}));
    EXPECT_EQ(EnabledFlags(), (std::vector<bool>{true, false, false}));
    Frame();
    EXPECT_EQ(TakeJournal(), Journal{}) << "entered once only";
}

TEST_F(StateMachineTest, NextStateWalksTheListAndWrapsToTheFirst) {
    StateMachine& machine = MakeMachine({"A", "B", "C"});
    Frame();
    TakeJournal();
    machine.TransitionToNextState();
    machine.TransitionToNextState();
    // Two steps from index 0 reach C, the last of the three. The next step gives (2 + 1) mod 3 =
    // 0.
    EXPECT_EQ(machine.CurrentStateIndex(), 2);
    TakeJournal();

    machine.TransitionToNextState();
    EXPECT_EQ(machine.CurrentStateIndex(), 0);
    EXPECT_EQ(machine.CurrentState(), &S(0));
    // The old state's flag goes first, then its exit; then the new state's.
    EXPECT_EQ(TakeJournal(), (Journal{"C.OnDisable", "C.OnExit", "A.OnEnable", "A.OnEnter"}));
    EXPECT_EQ(EnabledFlags(), (std::vector<bool>{true, false, false}));
}

TEST_F(StateMachineTest, TransitionToFindsAStateByIdentityAtItsFirstPosition) {
    JournalState& a = Host().CreateObject("A").AddComponent<JournalState>(journal_, "A");
    JournalState& b = Host().CreateObject("B").AddComponent<JournalState>(journal_, "B");
    // b is at positions 0 and 2, a at 1 and 3, so each search has two possible answers.
    StateMachine& machine = MakeMachineOver({&b, &a, &b, &a});
    Frame();
    machine.TransitionTo(a);
    EXPECT_EQ(machine.CurrentStateIndex(), 1);
    machine.TransitionTo(b);
    EXPECT_EQ(machine.CurrentStateIndex(), 0) << "the first of b's two positions";
    // Now a is current at its second position. The search still starts from the front and moves
    // the index back to 1 instead of staying at 3.
    machine.TransitionAt(3);
    machine.TransitionTo(a);
    EXPECT_EQ(machine.CurrentStateIndex(), 1);
}

TEST_F(StateMachineTest, TransitionToAStateOutsideTheListThrowsAndChangesNothing) {
    StateMachine& machine = MakeMachine({"A", "B"});
    Frame();
    // Moves away from index 0 first, so that a failed search which reset the index would be
    // noticed.
    machine.TransitionAt(1);
    JournalState& outsider = Host().CreateObject("Outsider").AddComponent<JournalState>(journal_, "X");
    // Adding the outsider enabled it and wrote X.OnEnable, which must not count in the check
    // below.
    TakeJournal();

    // The search comes before any change, so when it throws, the index, the enabled flags and the
    // current state are still as they were.
    EXPECT_EQ(MessageOf<std::runtime_error>([&] { machine.TransitionTo(outsider); }),
              "Given State does not exist in StateMachine!");
    EXPECT_EQ(machine.CurrentStateIndex(), 1);
    EXPECT_EQ(machine.CurrentState(), &S(1));
    EXPECT_EQ(EnabledFlags(), (std::vector<bool>{false, true}));
    EXPECT_EQ(TakeJournal(), Journal{}) << "B is neither exited nor entered again";
    EXPECT_TRUE(outsider.Enabled()) << "the outsider is untouched";
}

TEST_F(StateMachineTest, TransitionToTheCurrentIndexExitsAndReentersTheSameState) {
    StateMachine& machine = MakeMachine({"A", "B"});
    Frame();
    TakeJournal();
    // The current index is not treated as a special case: the state goes through the full exit and
    // entry, which makes this a way to restart it.
    machine.TransitionAt(0);
    EXPECT_EQ(TakeJournal(), (Journal{"A.OnDisable", "A.OnExit", "A.OnEnable", "A.OnEnter"}));
    EXPECT_TRUE(S(0).Enabled());
}

TEST_F(StateMachineTest, TheOldStatesExitAlreadySeesTheNewCurrentState) {
    StateMachine& machine = MakeMachine({"A", "B", "C"});
    Frame();
    const State* seen = nullptr;
    std::int32_t seenIndex = -1;
    // Capturing the locals by reference works because the action runs inside TransitionAt, while
    // they are still in scope.
    S(0).InsideNextExit([&] {
        seen = machine.CurrentState();
        seenIndex = machine.CurrentStateIndex();
    });
    machine.TransitionAt(2);
    // The index moves before the old state exits, so code in OnExit can find out where the machine
    // is going. It cannot learn from CurrentState which state is being left.
    EXPECT_EQ(seen, &S(2));
    EXPECT_EQ(seenIndex, 2);
}

TEST_F(StateMachineTest, DisablingAndEnablingAStartedMachineExitsAndReentersTheSameState) {
    StateMachine& machine = MakeMachine({"A", "B", "C"});
    Frame();
    machine.TransitionAt(1);
    TakeJournal();

    machine.SetEnabled(false);
    // Disabling exits the current state but keeps the index, which is how the machine finds its
    // way back to B.
    EXPECT_EQ(TakeJournal(), (Journal{"B.OnDisable", "B.OnExit"}));
    EXPECT_EQ(EnabledFlags(), (std::vector<bool>{false, false, false}));
    Frame();
    machine.SetEnabled(true);
    // Once the machine has started, enabling it enters the state within the call, without waiting
    // for a frame.
    EXPECT_EQ(TakeJournal(), (Journal{"B.OnEnable", "B.OnEnter"}));
    EXPECT_EQ(machine.CurrentStateIndex(), 1);
    Frame();
    EXPECT_EQ(TakeJournal(), Journal{});

    // Deactivating the machine's object is a disable too.
    machine.GetSceneObject().SetActive(false);
    machine.GetSceneObject().SetActive(true);
    EXPECT_EQ(TakeJournal(), (Journal{"B.OnDisable", "B.OnExit", "B.OnEnable", "B.OnEnter"}));
}

TEST_F(StateMachineTest, AMachineDisabledBeforeItsFirstFrameEntersWhenItFirstRuns) {
    StateMachine& machine = MakeMachine({"A", "B"});
    TakeJournal();
    machine.SetEnabled(false);
    // There is no A.OnDisable, because creation had already disabled A and its flag does not
    // change again.
    EXPECT_EQ(TakeJournal(), (Journal{"A.OnExit"})) << "a disable exits the current state, started or not";
    // A frame that passes while the machine is disabled does not count as its first.
    Frame();
    machine.SetEnabled(true);
    EXPECT_EQ(TakeJournal(), Journal{}) << "an enable before the first frame enters nothing";
    Frame();
    EXPECT_EQ(TakeJournal(), (Journal{"A.OnEnable", "A.OnEnter"}));
}

TEST_F(StateMachineTest, CurrentStateOutsideTheListIsNone) {
    StateMachine& machine = MakeMachine({"A", "B"});
    Frame();
    TakeJournal();
    // The index is stored without being checked against the list of two. The machine then has no
    // current state, but it can still move on from 5.
    machine.TransitionAt(5);
    EXPECT_EQ(machine.CurrentState(), nullptr);
    EXPECT_EQ(TakeJournal(), (Journal{"A.OnDisable", "A.OnExit"})) << "nothing to enter";
    machine.TransitionToNextState();
    EXPECT_EQ(machine.CurrentStateIndex(), 0) << "6 mod 2";
    EXPECT_EQ(TakeJournal(), (Journal{"A.OnEnable", "A.OnEnter"}));
}

TEST_F(StateMachineTest, AMachineWithoutStatesReportsItAndDoesNothing) {
    StateMachine& machine = Host().CreateObject("Machine").AddComponent<StateMachine>();
    // Reported at creation, before any frame runs, with the name of the object that holds the
    // machine.
    EXPECT_EQ(Errors(), std::vector<std::string>{"StateMachine: Machine has no states"});
    Frame();
    // The next index is taken modulo the number of states, which is zero here, so the call has to
    // cope with an empty list before it divides.
    machine.TransitionToNextState();
    EXPECT_EQ(machine.CurrentState(), nullptr);
}

}  // namespace
