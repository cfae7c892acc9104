#include "host/core/run_state.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<std::string>* g_journal = nullptr;

// Records its destruction; the second kind asks for the first as it goes.
struct First {
    int value = 0;
    ~First() { g_journal->push_back("First"); }
};
struct Second {
    host::RunState* state = nullptr;
    ~Second() {
        g_journal->push_back("Second");
        if (state) state->Get<First>().value = 9;  // made again while clearing
    }
};

TEST(RunStateTest, OneValuePerTypeMadeOnFirstUse) {
    std::vector<std::string> journal;
    g_journal = &journal;
    host::RunState state;
    EXPECT_EQ(state.Find<First>(), nullptr);
    state.Get<First>().value = 4;
    EXPECT_EQ(state.Get<First>().value, 4);
    EXPECT_EQ(state.Find<First>(), &state.Get<First>());
    EXPECT_EQ(state.Count(), 1u);

    host::RunState other;
    EXPECT_EQ(other.Find<First>(), nullptr) << "each run has its own values";
    EXPECT_EQ(other.Get<First>().value, 0);
    other.Clear();
    state.Clear();
    g_journal = nullptr;
}

TEST(RunStateTest, ClearGoesLastMadeFirstAndTakesWhatIsMadeMeanwhile) {
    std::vector<std::string> journal;
    g_journal = &journal;
    {
        host::RunState state;
        state.Get<Second>().state = &state;
        state.Get<First>();
        state.Clear();
        // First goes first; Second makes a new First as it goes, which goes too.
        EXPECT_EQ(journal, (std::vector<std::string>{"First", "Second", "First"}));
        EXPECT_EQ(state.Count(), 0u);
        EXPECT_EQ(state.Find<First>(), nullptr);
        journal.clear();
    }
    EXPECT_TRUE(journal.empty()) << "nothing is left for the destructor";
    g_journal = nullptr;
}

}  // namespace
