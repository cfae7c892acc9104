// Declaring levels won or lost: the safety checks, the overrides and
// switches, what reaches the preference file (in one commit), the completion
// event, and a completion declared during the end-of-frame destruction.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "levels_fixture.h"

namespace {

using namespace levels_testing;
using host::LogLevel;

// These are EXPECT checks rather than ASSERT, so a wrong field does not hide the state of the
// others.
void ExpectCompleted(const LevelCompletedEvent& e, int index, int virtualIndex, bool success, int score = 0) {
    EXPECT_EQ(e.LevelIndex(), index);
    EXPECT_EQ(e.VirtualLevelIndex(), virtualIndex);
    EXPECT_EQ(e.IsSuccess(), success);
    EXPECT_EQ(e.Score(), score);
}

class ProgressionTest : public LevelsTest {
protected:
    // A 10-level database with level `index` loaded at virtual index `index`.
    void BootAt(int index) {
        // Ten default levels get the indices 0 to 9, so index 9 is the last one and winning it
        // completes the database.
        WriteGame(std::vector<LevelSpec>(10));
        // The file holds the last level won and the first load goes one past it, so index 3 needs
        // 2 stored for both indices. Index 0 stores nothing, like a new player. This has to come
        // before Boot so that the booted host finds the progress in the file.
        if (index > 0) StoreProgress({index - 1, std::nullopt, index - 1});
        Boot();
        LoadFirst();
        // A failing ASSERT leaves this helper only; the calling test still goes on.
        ASSERT_EQ(Loader().CurrentLevelIndex(), index);
        ASSERT_EQ(Loader().VirtualCurrentLevelIndex(), index);
    }
    // Runs a frame and waits for its commit to reach the disk; the progress
    // keys the next start would read.
    std::vector<std::string> KeysSavedAfterFrame() {
        Host().RunFrame(kFrame);
        EXPECT_TRUE(Host().Preferences().Flush());
        host::Log log(false);
        // A second store opened on the same file shows what is on disk, while Stored() asks the
        // running host and would see values not yet committed.
        const host::PreferenceStore saved(log, PreferenceFile());
        std::vector<std::string> keys;
        // The keys are tried in the order AllKeys() lists them, so the two vectors can be compared
        // directly.
        for (const char* key : {kLastKey, kDidKey, kVirtualKey})
            if (saved.HasKey(key)) keys.emplace_back(key);
        return keys;
    }
    static std::vector<std::string> AllKeys() { return {kLastKey, kDidKey, kVirtualKey}; }
};

TEST_F(ProgressionTest, AWinPersistsTheIndicesAndAnnouncesIt) {
    BootAt(3);
    Progression().HandleLevelComplete(true);
    EXPECT_EQ(Stored(kLastKey), 3);
    EXPECT_EQ(Stored(kVirtualKey), 3);
    EXPECT_EQ(Stored(kDidKey), std::nullopt) << "not the last level";
    ASSERT_EQ(events_.levelCompleted.size(), 1u);
    ExpectCompleted(events_.levelCompleted[0], 3, 3, true);
    EXPECT_TRUE(Progression().DidHandleCompleteForCurrentLevel());
    EXPECT_TRUE(Progression().WasLatestCompleteASuccess());
    EXPECT_TRUE(ProgressionManager::HasAnyProgressionData());
}

TEST_F(ProgressionTest, AWinOfTheLastLevelMarksTheDatabaseCompletedAndALossWritesNothing) {
    BootAt(9);
    // BootAt(9) left 8 as the last won level, so a loss that wrote its index would show up as 9.
    Progression().HandleLevelComplete(false);
    EXPECT_EQ(Stored(kLastKey), 8) << "the stored progress is untouched";
    EXPECT_EQ(Stored(kDidKey), std::nullopt);
    ExpectCompleted(events_.levelCompleted.back(), 9, 9, false);
    EXPECT_FALSE(Progression().WasLatestCompleteASuccess());

    // Without the reload the win below would be refused as a repeat, because the loss already
    // marked this level as handled.
    Loader().ReloadCurrentLevel();
    Settle();
    EXPECT_FALSE(Progression().DidHandleCompleteForCurrentLevel()) << "a reload is a new level to handle";
    Progression().HandleLevelComplete(true);
    EXPECT_EQ(Stored(kLastKey), 9);
    EXPECT_EQ(Stored(kDidKey), 1);
    EXPECT_EQ(events_.levelCompleted.size(), 2u);

    Loader().LoadNextLevel();  // after the last level: the first again
    Settle();
    EXPECT_EQ(Loader().CurrentLevelIndex(), 0);
}

TEST_F(ProgressionTest, SafetyChecksRefuseEarlyAndRepeatedCompletions) {
    WriteGame(std::vector<LevelSpec>(3));
    Boot();
    // Nothing has been loaded yet, so the check stops the call before it writes a preference or
    // raises an event.
    Progression().HandleLevelComplete(true);
    EXPECT_EQ(Errors(), std::vector<std::string>{"ProgressionManager: Cannot handle level complete, no levels are "
                                                  "loaded yet!"});
    EXPECT_TRUE(events_.levelCompleted.empty());
    EXPECT_FALSE(ProgressionManager::HasAnyProgressionData());

    LoadFirst();
    Progression().HandleLevelComplete(true);
    Progression().HandleLevelComplete(false);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"ProgressionManager: Complete of level 0 already handled! Ignoring."});
    ASSERT_EQ(events_.levelCompleted.size(), 1u);
    EXPECT_TRUE(Progression().WasLatestCompleteASuccess()) << "the refused loss changed nothing";

    // Without the checks the completion is processed again.
    Progression().HandleLevelComplete(false, 7, std::nullopt, std::nullopt, false);
    // The false in the fifth argument turned the checks off, so a level already handled produces a
    // second event, which also carries the score of 7.
    ASSERT_EQ(events_.levelCompleted.size(), 2u);
    ExpectCompleted(events_.levelCompleted[1], 0, 0, false, 7);
    EXPECT_EQ(Warnings().size(), 1u);
}

TEST_F(ProgressionTest, InsideTheAuthoringToolTheChecksAreOffUnlessAskedFor) {
    WriteGame(std::vector<LevelSpec>(3));
    host::HostOptions options = testing_support::QuietOptions();
    options.authoringTool = true;
    Boot(options);
    // The fifth argument is left out, so the authoring tool's default applies and the call goes
    // through with no level loaded. That is why the event carries -1 for both indices.
    Progression().HandleLevelComplete(false);
    EXPECT_TRUE(Errors().empty());
    ASSERT_EQ(events_.levelCompleted.size(), 1u);
    ExpectCompleted(events_.levelCompleted[0], -1, -1, false);

    // An explicit true brings the checks back even here: the error is logged and the event count
    // stays at one.
    Progression().HandleLevelComplete(false, 0, std::nullopt, std::nullopt, true);
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_EQ(events_.levelCompleted.size(), 1u);
}

// One row of the table: the arguments for a single win, then the state expected after it. Rows are
// filled by position, so a new field must be added to each row in the same place.
struct SwitchCase {
    const char* what;
    // An empty override means the current level's own index is used.
    std::optional<std::int32_t> levelOverride;
    std::optional<std::int32_t> virtualOverride;
    bool setHandled, setLast, setVirtual, setDid, setLatest;
    // Expected afterwards.
    std::optional<std::int32_t> last, lastVirtual, did;
    bool handled, latest;
    int eventIndex, eventVirtual;
};
// GoogleTest finds this through the namespace of SwitchCase and prints the description when a case
// fails.
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.what; }

class SwitchTest : public ProgressionTest, public ::testing::WithParamInterface<SwitchCase> {};

// Level 9 of 10 (the last) loaded at virtual 9; stored before: last 8, virtual 8.
TEST_P(SwitchTest, OverridesAndSwitchesShapeAWin) {
    const SwitchCase& c = GetParam();
    BootAt(9);
    // The empty fifth argument leaves the safety checks at their default. The five switches follow
    // in the order in which SwitchCase declares them.
    Progression().HandleLevelComplete(true, 0, c.levelOverride, c.virtualOverride, std::nullopt, c.setHandled,
                                      c.setLast, c.setVirtual, c.setDid, c.setLatest);
    // A switch that is off leaves the old value: without the index write this stays 8 while the
    // virtual index moves to 9. Overriding the level with 2 stores 2, sets no completion mark
    // since 2 is not the last level, and leaves level 9 unhandled.
    EXPECT_EQ(Stored(kLastKey), c.last);
    EXPECT_EQ(Stored(kVirtualKey), c.lastVirtual);
    EXPECT_EQ(Stored(kDidKey), c.did);
    EXPECT_EQ(Progression().DidHandleCompleteForCurrentLevel(), c.handled);
    EXPECT_EQ(Progression().WasLatestCompleteASuccess(), c.latest);
    ASSERT_EQ(events_.levelCompleted.size(), 1u);
    ExpectCompleted(events_.levelCompleted[0], c.eventIndex, c.eventVirtual, true);
}

// Cases are named by number because test names may not hold the spaces and punctuation of the
// descriptions.
INSTANTIATE_TEST_SUITE_P(
    Switches, SwitchTest,
    ::testing::Values(
        SwitchCase{"defaults", {}, {}, true, true, true, true, true, 9, 9, 1, true, true, 9, 9},
        SwitchCase{"another level: persisted, the current one not marked",
                   2, {}, true, true, true, true, true, 2, 9, std::nullopt, false, true, 2, 9},
        SwitchCase{"another virtual index", {}, 40, true, true, true, true, true, 9, 40, 1, true, true, 9, 40},
        SwitchCase{"no virtual write", {}, {}, true, true, false, true, true, 9, 8, 1, true, true, 9, 9},
        SwitchCase{"no index write", {}, {}, true, false, true, true, true, 8, 9, 1, true, true, 9, 9},
        SwitchCase{"no completion mark", {}, {}, true, true, true, false, true, 9, 9, std::nullopt, true, true, 9, 9},
        SwitchCase{"the level not marked handled", {}, {}, false, true, true, true, true, 9, 9, 1, false, true, 9, 9},
        SwitchCase{"the latest outcome kept", {}, {}, true, true, true, true, false, 9, 9, 1, true, false, 9, 9}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(ProgressionTest, AWinsWritesLandOnDiskInOneCommit) {
    BootAt(9);
    int commits = 0;
    Host().Preferences().SetCommitHookForTesting([&](host::PreferenceStore::CommitStage stage) {
        // Counting a single stage keeps a commit that passes through several stages from being
        // counted more than once.
        if (stage == host::PreferenceStore::CommitStage::JournalWritten) ++commits;
    });
    Progression().HandleLevelComplete(true);
    EXPECT_EQ(commits, 0) << "the store writes at the end of the frame";
    // The two index keys were in the file since BootAt, so the completion key is the one that
    // proves this win reached the disk.
    EXPECT_EQ(KeysSavedAfterFrame(), AllKeys());
    EXPECT_EQ(commits, 1);
}

// A completion declared from a destroy callback runs in the end-of-frame
// destruction phase (as the eaten cube's notifier does), and so does a next
// load asked for there.
TEST_F(ProgressionTest, ACompletionAndALoadFromTheDestructionPhaseBehave) {
    const std::string probe = R"({"kind": "LevelProbe"})";
    // Level 1 is the last of two, so winning it writes all three keys. It has a probe on its root
    // and one on its floor; the floor's probe starts the action below.
    WriteGame({LevelSpec{"Normal", probe}, LevelSpec{"Normal", probe, probe}});
    Boot();
    LoadFirst();
    Loader().LoadNextLevel();
    Settle();
    ASSERT_EQ(Loader().CurrentLevelIndex(), 1);

    int commits = 0;
    Host().Preferences().SetCommitHookForTesting([&](host::PreferenceStore::CommitStage stage) {
        if (stage == host::PreferenceStore::CommitStage::JournalWritten) ++commits;
    });
    bool fired = false;
    LevelProbe::OnDestroyAction() = [&] {
        // Level 1's root probe is destroyed too once the next load removes the level. Without this
        // guard it would declare the win and ask for a load a second time.
        if (fired) return;
        fired = true;
        EXPECT_EQ(Host().Phase(), host::FramePhase::EndOfFrame);
        // The win comes first, while level 1 is still the current level; the load then wraps from
        // the last level to index 0.
        Progression().HandleLevelComplete(true);
        Loader().LoadNextLevel();
    };
    // The "eaten cube": the level's floor, destroyed at the end of this frame.
    host::SceneObject& floor = Loader().CurrentLevelRuntime()->GetTransform().GetChild(0).Owner();
    // Destroy only queues the floor. Its callback runs inside the frame that KeysSavedAfterFrame
    // starts, before that frame's commit.
    Host().Destroy(floor);
    EXPECT_EQ(KeysSavedAfterFrame(), AllKeys());
    EXPECT_TRUE(fired);
    EXPECT_EQ(commits, 1) << "the completion's three writes in the frame's one commit";
    EXPECT_TRUE(LiveLevels().empty()) << "the old level went in the same destruction phase";

    Settle();
    EXPECT_EQ(Loader().CurrentLevelIndex(), 0);
    EXPECT_EQ(LiveLevels(), std::vector<std::string>{"Level0"});
    // The probe noted the roots alive at its creation, so a lone Level0 shows that the old level
    // was gone before the new one appeared.
    EXPECT_EQ(LevelProbe::Sightings().back(), std::vector<std::string>{"Level0"});
    EXPECT_FALSE(Progression().DidHandleCompleteForCurrentLevel());
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

}  // namespace
