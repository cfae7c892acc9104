// The generic level loader through the template loader: which level each
// load picks from the stored progress, the load events and their indices,
// refused and corrected requests, tutorials, random mode and the virtual
// index, all from asset files and a real preference file.
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/ostrel_exception.h"
#include "host/assets/asset_error.h"
#include "levels_fixture.h"

namespace {

using namespace levels_testing;
using host::LogLevel;
using Lumfield::Ostrel::Common::Core::OstrelCommonException;

// The copies are value-initialised, so every level has the spec's default type, which the loader
// does not treat as a tutorial. The count is cast to an unsigned size, so it must not be negative.
std::vector<LevelSpec> Normal(int count) { return std::vector<LevelSpec>(static_cast<std::size_t>(count)); }

// Non-fatal expectations, so one mismatched event reports all of its wrong fields at once. The
// failures carry the lines of this helper, not of the calling test. The level indices stay inside
// the database, while the virtual indices keep counting past its end, which is why the two pairs
// are passed separately.
void ExpectStarted(const LevelLoadStartedEvent& e, int before, int after, bool reload, int virtualBefore,
                   int virtualAfter) {
    EXPECT_EQ(e.CurrentLevelIndexBeforeLoad(), before);
    EXPECT_EQ(e.CurrentLevelIndexAfterLoad(), after);
    EXPECT_EQ(e.IsReload(), reload);
    EXPECT_EQ(e.VirtualLevelIndexBeforeLoad(), virtualBefore);
    EXPECT_EQ(e.VirtualLevelIndexAfterLoad(), virtualAfter);
}

using LoaderTest = LevelsTest;

TEST_F(LoaderTest, AFreshInstallLoadsTheFirstLevelAndSkipsTheUnload) {
    WriteGame(Normal(3));
    Boot();
    // -1 stands for no level yet. It is also the index that the first started event reports as the
    // one before the load.
    EXPECT_EQ(Loader().CurrentLevelIndex(), -1);
    EXPECT_FALSE(Loader().HasFirstLevelOfTheSessionLoaded());

    Loader().LoadFirstLevel();
    // Nothing to unload and nothing to wait for: the whole load ran inside the call.
    EXPECT_FALSE(Loader().IsLoading());
    // Fatal, because the next line indexes the vector and an empty one would be undefined
    // behaviour. The same holds for the completed events below.
    ASSERT_EQ(events_.started.size(), 1u);
    ExpectStarted(events_.started[0], -1, 0, false, -1, 0);
    ASSERT_EQ(events_.completed.size(), 1u);
    EXPECT_EQ(events_.completed[0].CurrentLevelNameAfterLoad(), "Level_0");
    EXPECT_TRUE(events_.loadingWhenCompleted[0]) << "listeners of the completion still see IsLoading";

    const std::vector<std::string> expected = {
        "PrefabLevelLoader (base): Skipping unload because previousLevelIndex is -1.",
        "PrefabLevelLoader: Loading Level0",
        "PrefabLevelLoader: Cleaning up",
    };
    for (const std::string& line : expected) EXPECT_TRUE(Logged(LogLevel::Info, line)) << line;
    EXPECT_EQ(Loader().CurrentLevelIndex(), 0);
    EXPECT_EQ(Loader().VirtualCurrentLevelIndex(), 0);
    EXPECT_TRUE(Loader().HasFirstLevelOfTheSessionLoaded());
    EXPECT_EQ(LiveLevels(), std::vector<std::string>{"Level0"});
    // Compares addresses, not contents: the current level must be the database's own entry for
    // index 0. An equal copy would fail here.
    EXPECT_EQ(&Loader().CurrentLevelInDatabase(), &Loader().LevelDatabase().GetLevelWithIndex(0));
    EXPECT_TRUE(Errors().empty());
}

// One stored progress and the level it must lead to. The three values of a Progress are the index
// of the last success, the flag that the database was completed, and the last successful virtual
// index. Any of them may be absent.
struct ResumeCase {
    const char* what;
    int levels;
    Progress stored;
    int expectedIndex;
    int expectedVirtual;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the description as the
// parameter. Without it a failure would show the raw bytes of the struct.
void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.what; }

class ResumeTest : public LevelsTest, public ::testing::WithParamInterface<ResumeCase> {};

// The expected level is the stored one plus one, reduced by the level count, while the virtual
// index is counted on its own and not reduced. With 3 levels and {7, nullopt, 7} the next index is
// 8, which gives level 8 mod 3 = 2 and virtual index 8.
TEST_P(ResumeTest, TheFirstLoadFollowsTheStoredProgress) {
    const ResumeCase& c = GetParam();
    WriteGame(Normal(c.levels));
    StoreProgress(c.stored);
    Boot();
    LoadFirst();
    EXPECT_EQ(Loader().CurrentLevelIndex(), c.expectedIndex);
    EXPECT_EQ(Loader().VirtualCurrentLevelIndex(), c.expectedVirtual);
    EXPECT_EQ(LiveLevels(), std::vector<std::string>{"Level" + std::to_string(c.expectedIndex)});
}

// The two cases at 2147483647 guard the increment, since adding one to the largest int overflows.
// For the level index, 2147483647 mod 3 is 1, so the level after it is 2. The virtual index has
// nothing to wrap to and keeps its value. The lambda names cases by number because the
// descriptions contain spaces and punctuation that test names cannot hold.
INSTANTIATE_TEST_SUITE_P(
    Progress, ResumeTest,
    ::testing::Values(ResumeCase{"nothing stored", 5, {}, 0, 0},
                      ResumeCase{"the level after the last success", 6, {4, std::nullopt, 4}, 5, 5},
                      ResumeCase{"wraps after the last level", 5, {4, std::nullopt, 4}, 0, 5},
                      ResumeCase{"a success from a longer database wraps", 3, {7, std::nullopt, 7}, 2, 8},
                      ResumeCase{"a negative index is no progress", 3, {-2, std::nullopt, std::nullopt}, 0, 0},
                      ResumeCase{"a negative index with the database completed is no progress", 3, {-5, 1, 2}, 0, 3},
                      ResumeCase{"a garbage index at the top of the range", 3, {2147483647, 1, 4}, 2, 5},
                      ResumeCase{"a garbage virtual index at the top of the range stays there", 5,
                                 {4, std::nullopt, 2147483647}, 0, 2147483647}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A stored negative index would wrap to the end of the table and send the
// player ahead; it is read as no progress, and said so.
TEST_F(LoaderTest, ANegativeStoredIndexIsNoProgressInEveryModeAndIsReported) {
    // Both selection methods start from the same stored state. Linear falls back to level 0.
    // Randomized still follows its table from the stored virtual index: position 2 of {4, 3, 2, 1}
    // names level 2, and no level has to be excluded as the last one won.
    for (const char* method : {"Linear", "Randomized"}) {
        WriteGame(Normal(5), LoaderSpec{method, "Persistent", {4, 3, 2, 1}});
        StoreProgress({-30, 1, 2});
        Boot();
        LoadFirst();
        EXPECT_EQ(Loader().CurrentLevelIndex(), std::string(method) == "Linear" ? 0 : 2) << method;
        EXPECT_EQ(CountLogged(LogLevel::Warning, "PrefabLevelLoader (base): The stored LastSuccessfulLevelIndex is "
                                                 "negative (-30); starting as if no level was won."),
                  1u)
            << method;
        // The general correction of negative indices must not fire as well. It would mean that the
        // bad value had travelled on into the level choice, and the log would show a -1 that
        // nobody stored.
        EXPECT_FALSE(Logged(LogLevel::Warning, "PrefabLevelLoader (base): Level index negative. Given: -1. Assuming 0."));
    }
}

// Random mode across a restart: the session's first level is not the level
// won at the end of the last session, even where the table names it next.
TEST_F(LoaderTest, RandomModeDoesNotReplayTheLevelWonLastAfterARestart) {
    // Position 0 names level 2, which differs from the stored last win, level 1, so the first
    // session accepts it at once. The entry at position 1 repeats level 2 on purpose, to be the
    // trap for the second session.
    WriteGame(Normal(4), LoaderSpec{"Randomized", "Persistent", {2, 2, 1, 3}});
    StoreProgress({1, 1, 0});
    Boot();
    LoadFirst();
    ASSERT_EQ(Loader().CurrentLevelIndex(), 2);
    Progression().HandleLevelComplete(true);
    // These two values are all that the second session starts from, so they are checked before the
    // restart. A wrong value here would make the later expectations fail for a misleading reason.
    ASSERT_EQ(Stored(kLastKey), 2);
    ASSERT_EQ(Stored(kVirtualKey), 1);
    StopHost();

    // No progress is written this time: the session continues from the preference file left by the
    // win. The search starts at position 1, skips level 2 as the level just won, and takes level 1
    // from position 2.
    Boot();
    LoadFirst();
    EXPECT_EQ(Loader().CurrentLevelIndex(), 1) << "table position 1 names the level just won";
    // The virtual index grows by one for each load, not by the number of table positions skipped.
    // Here it goes from 1 to 2 although the search looked at two entries.
    EXPECT_EQ(Loader().VirtualCurrentLevelIndex(), 2);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(LoaderTest, TheNextLevelIsCreatedOnlyOnceThePreviousOneIsGoneAndLoadsMeanwhileAreRefused) {
    // Each level carries a probe that notes which levels are alive when it is created. That makes
    // an overlap between the old and the new level visible, even if it is over by the time the
    // test looks.
    WriteGame({LevelSpec{"Normal", R"({"kind": "LevelProbe"})"}, LevelSpec{"Normal", R"({"kind": "LevelProbe"})"}});
    Boot();
    LoadFirst();
    const std::size_t completedBefore = events_.completed.size();

    // With a level to unload, the load cannot finish inside the call as the first one did. It
    // returns while still loading, and the rest happens in the frames that Settle runs.
    Loader().LoadNextLevel();
    EXPECT_TRUE(Loader().IsLoading());
    EXPECT_TRUE(Logged(LogLevel::Info, "PrefabLevelLoader: Unloading Level0"));
    // Between the started event and the load the indices describe the old level.
    ExpectStarted(events_.started.back(), 0, 1, false, 0, 1);
    EXPECT_EQ(Loader().CurrentLevelIndex(), 0);

    // Three different entry points, so the guard has to cover each of them and not just the one
    // that started the load. Each refusal logs one error, hence the count of 3.
    Loader().LoadNextLevel();
    Loader().ReloadCurrentLevel();
    Loader().LoadLevelWithIndex(0);
    EXPECT_EQ(CountLogged(LogLevel::Error, "PrefabLevelLoader (base): Already loading a level! Ignoring load request."), 3u);
    // The two started events belong to the first load and to the accepted LoadNextLevel.
    EXPECT_EQ(events_.started.size(), 2u) << "refused requests start nothing";

    // Settle returns how many frames it needed. The bound of 2 keeps the wait for the old level's
    // removal from growing unnoticed.
    const int frames = Settle();
    EXPECT_LE(frames, 2);
    EXPECT_FALSE(Loader().IsLoading());
    EXPECT_EQ(events_.completed.size(), completedBefore + 1);
    EXPECT_EQ(Loader().CurrentLevelIndex(), 1);
    EXPECT_EQ(Loader().VirtualCurrentLevelIndex(), 1);
    EXPECT_EQ(LiveLevels(), std::vector<std::string>{"Level1"});
    // Level1's creation met no part of Level0.
    ASSERT_EQ(LevelProbe::Sightings().size(), 2u);
    EXPECT_EQ(LevelProbe::Sightings()[1], std::vector<std::string>{"Level1"});
}

TEST_F(LoaderTest, ALoadAskedForByACompletionListenerIsRefused) {
    WriteGame(Normal(2));
    Boot();
    struct Eager {
        PrefabLevelLoader* loader;
        // Runs while the completion event is still being delivered. IsLoading is true until the
        // listeners have returned, so this request meets the same guard as any other overlapping
        // load and the player stays on level 0.
        void OnCompleted(host::Object*, LevelLoadCompletedEvent) { loader->LoadNextLevel(); }
    } eager{&Loader()};
    using Lumfield::Ostrel::Common::EventBus::EventBus;
    using Lumfield::Ostrel::Common::EventBus::MakeListener;
    EventBus<LevelLoadCompletedEvent>::AddListener(MakeListener<&Eager::OnCompleted>(&eager));
    LoadFirst();
    EXPECT_TRUE(Logged(LogLevel::Error, "PrefabLevelLoader (base): Already loading a level! Ignoring load request."));
    EXPECT_EQ(events_.started.size(), 1u);
    EXPECT_EQ(Loader().CurrentLevelIndex(), 0);
}

TEST_F(LoaderTest, AReloadKeepsBothIndicesAndMakesAFreshCopy) {
    WriteGame(Normal(3));
    // Starts the session at level 1 with virtual index 1, so that indices kept by the reload can
    // be told from indices reset to 0.
    StoreProgress({0, std::nullopt, 0});
    Boot();
    LoadFirst();
    // The id is taken before the reload because the old runtime object is gone afterwards. Both
    // copies have the name Level1, so only the id can show that a new object was made.
    const host::ObjectId first = Loader().CurrentLevelRuntime()->Id();

    Loader().ReloadCurrentLevel();
    Settle();
    ExpectStarted(events_.started.back(), 1, 1, true, 1, 1);
    EXPECT_TRUE(events_.completed.back().IsReload());
    EXPECT_EQ(events_.completed.back().VirtualLevelIndexBeforeLoad(), events_.completed.back().VirtualLevelIndexAfterLoad());
    EXPECT_EQ(Loader().CurrentLevelIndex(), 1);
    EXPECT_EQ(Loader().VirtualCurrentLevelIndex(), 1);
    EXPECT_EQ(LiveLevels(), std::vector<std::string>{"Level1"});
    EXPECT_NE(Loader().CurrentLevelRuntime()->Id(), first);
}

// A request made while `current` is loaded. `expected` is the index after correction, and
// `expectedReload` is judged against that index, not against the requested one.
struct IndexCase {
    const char* what;
    int current;  // loaded first
    int requested;
    int expected;
    bool expectedReload;
    const char* warning;  // "" for none
};
void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.what; }

class IndexTest : public LevelsTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(IndexTest, IndicesOutsideTheDatabaseAreCorrectedWithAWarning) {
    const IndexCase& c = GetParam();
    WriteGame(Normal(5));
    Boot();
    LoadFirst();
    // LoadFirst already leaves level 0 loaded. Asking for it again would only add a reload, so the
    // extra load is made just for the cases that start elsewhere.
    if (c.current != 0) {
        Loader().LoadLevelWithIndex(c.current);
        Settle();
    }
    // The correction has to come before the reload decision. With 5 levels a request for 7 becomes
    // 7 mod 5 = 2, which is a plain load from level 0 but a reload when level 2 is current.
    Loader().LoadLevelWithIndex(c.requested);
    Settle();
    EXPECT_EQ(Loader().CurrentLevelIndex(), c.expected);
    EXPECT_EQ(events_.completed.back().IsReload(), c.expectedReload);
    // Tests the first character, so the empty string means that no warning is expected. Otherwise
    // the whole list is compared, and a second or repeated warning fails too.
    if (*c.warning) EXPECT_EQ(Warnings(), std::vector<std::string>{c.warning});
    else EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(LiveLevels(), std::vector<std::string>{"Level" + std::to_string(c.expected)});
}

// The two directions are corrected differently: 7 wraps to 2, but -3 becomes 0 rather than being
// wrapped from the end of the database.
INSTANTIATE_TEST_SUITE_P(
    Indices, IndexTest,
    ::testing::Values(
        IndexCase{"too high: the remainder", 0, 7, 2, false,
                  "PrefabLevelLoader (base): Level index too high. Given: 7 LevelCount: 5. Applying modulo operator."},
        IndexCase{"too high onto the current level: a reload", 2, 7, 2, true,
                  "PrefabLevelLoader (base): Level index too high. Given: 7 LevelCount: 5. Applying modulo operator."},
        IndexCase{"negative: level 0", 3, -3, 0, false,
                  "PrefabLevelLoader (base): Level index negative. Given: -3. Assuming 0."},
        IndexCase{"the current index: a reload", 3, 3, 3, true, ""}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The repeated call is a warning, not a refusal. No level was won in between, so the stored
// progress is unchanged and leads to level 0 again, with a second completed event.
TEST_F(LoaderTest, LoadFirstLevelTwiceWarnsAndLoadsAgain) {
    WriteGame(Normal(2));
    Boot();
    LoadFirst();
    LoadFirst();
    EXPECT_EQ(Warnings(), std::vector<std::string>{"PrefabLevelLoader (base): LoadFirstLevel is called, but first level "
                                                    "has already loaded. Continuing anyway."});
    EXPECT_EQ(events_.completed.size(), 2u);
    EXPECT_EQ(Loader().CurrentLevelIndex(), 0);
}

// A developer's start at a chosen level: a first load in all but the index.
TEST_F(LoaderTest, LoadFirstLevelWithIndexStartsTheRunAtThatLevel) {
    WriteGame(Normal(4));
    // The stored win at level 0 would normally lead to level 1, so reaching level 2 shows that the
    // given index overrides the progress. The virtual index is still recovered and counted on,
    // from 5 to 6.
    StoreProgress(Progress(0, std::nullopt, 5));
    Boot();
    Loader().LoadFirstLevelWithIndex(2);
    ASSERT_EQ(events_.started.size(), 1u);
    ExpectStarted(events_.started[0], -1, 2, false, 5, 6);
    EXPECT_TRUE(Loader().HasFirstLevelOfTheSessionLoaded());
    // A win must be accepted after this kind of start too: the progression has to see a level in
    // play and log no error.
    Progression().HandleLevelComplete(true);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
    EXPECT_EQ(Progression().WasLatestCompleteASuccess(), true);

    // A level is loaded now, so this call has to unload it first and needs Settle, unlike the one
    // above.
    Loader().LoadFirstLevelWithIndex(0);
    Settle();
    EXPECT_EQ(Warnings(), std::vector<std::string>{"PrefabLevelLoader (base): LoadFirstLevelWithIndex is called, but "
                                                    "first level has already loaded. Continuing anyway."});
    EXPECT_EQ(Loader().CurrentLevelIndex(), 0);
}

// `types` gives one level type per level, in database order. Where `stored` leaves out its later
// values they are absent, so {3} means that level 3 was won and the database was not marked as
// completed.
struct TutorialCase {
    const char* what;
    std::vector<const char*> types;
    Progress stored;
    int expected;
};
void PrintTo(const TutorialCase& c, std::ostream* os) { *os << c.what; }

class TutorialTest : public LevelsTest, public ::testing::WithParamInterface<TutorialCase> {};

// With {3, 1} and four levels, the next index 4 wraps to 0. Levels 0 and 1 are tutorials, so the
// choice moves on to 2. When every level is a tutorial the skipping finds nothing, and the plain
// next level is kept: after level 0 that is level 1.
TEST_P(TutorialTest, TutorialsAreSkippedOnlyOnceTheDatabaseWasCompleted) {
    const TutorialCase& c = GetParam();
    std::vector<LevelSpec> levels;
    for (const char* type : c.types) levels.push_back(LevelSpec{type});
    WriteGame(levels);
    StoreProgress(c.stored);
    Boot();
    LoadFirst();
    EXPECT_EQ(Loader().CurrentLevelIndex(), c.expected);
    // Completing the database is not enough for random mode; the loader must also be set to
    // Randomized.
    EXPECT_FALSE(Loader().IsInRandomLevelMode()) << "linear";
}

INSTANTIATE_TEST_SUITE_P(
    Tutorials, TutorialTest,
    ::testing::Values(
        TutorialCase{"not yet completed: tutorials are played", {"Tutorial", "Tutorial", "Normal", "Bonus"}, {3}, 0},
        TutorialCase{"completed: the leading tutorials are skipped",
                     {"Tutorial", "Tutorial", "Normal", "Bonus"},
                     {3, 1},
                     2},
        TutorialCase{"completed, a bonus level is not skipped", {"Tutorial", "Bonus", "Normal"}, {2, 1}, 1},
        TutorialCase{"completed, every level a tutorial: the following one", {"Tutorial", "Tutorial", "Tutorial"},
                     {0, 1},
                     1},
        TutorialCase{"a stored false counts as not completed", {"Tutorial", "Normal"}, {1, 0}, 0}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The stored win at 0 leads to level 1. After that win, index 2 is a tutorial and 3 is taken.
// After the next, 4 wraps to 0, again a tutorial, and 1 is taken.
TEST_F(LoaderTest, AfterCompletionTheLinearNextLevelSkipsTutorials) {
    WriteGame({LevelSpec{"Tutorial"}, LevelSpec{"Normal"}, LevelSpec{"Tutorial"}, LevelSpec{"Normal"}});
    StoreProgress({0, 1});
    Boot();
    LoadFirst();
    EXPECT_EQ(Loader().CurrentLevelIndex(), 1);
    WinAndGoOn();
    EXPECT_EQ(Loader().CurrentLevelIndex(), 3);
    WinAndGoOn();
    EXPECT_EQ(Loader().CurrentLevelIndex(), 1) << "wraps past the tutorial at index 0";
}

// Random mode: Randomized and the database completed once.
TEST_F(LoaderTest, RandomModeFollowsTheTableSkippingTheCurrentLevelAndTutorials) {
    WriteGame({LevelSpec{}, LevelSpec{"Tutorial"}, LevelSpec{}, LevelSpec{}, LevelSpec{}},
              LoaderSpec{"Randomized", "Persistent", {3, 1, 0, 3, 4, 2}});
    StoreProgress({4, 1, 0});
    std::vector<int> played;
    // No level is declared complete inside the loop, so the stored progress stays as written and
    // both runs start from the same state. The choice depends only on that state and the table,
    // which is what the comparison of the two sequences relies on.
    for (int run = 0; run < 2; ++run) {
        Boot();
        EXPECT_TRUE(Loader().IsInRandomLevelMode());
        LoadFirst();
        std::vector<int> sequence{Loader().CurrentLevelIndex()};
        for (int i = 0; i < 5; ++i) {
            const int before = Loader().CurrentLevelIndex();
            Loader().LoadNextLevel();
            Settle();
            EXPECT_NE(Loader().CurrentLevelIndex(), before);
            EXPECT_NE(Loader().CurrentLevelIndex(), 1) << "a tutorial";
            sequence.push_back(Loader().CurrentLevelIndex());
        }
        // Virtual 0: table positions 0 (3), 1 (tutorial) 2 (0), 2 (current) 3 (3), 3 (current) 4 (4), ...
        EXPECT_EQ(sequence, (std::vector<int>{3, 0, 3, 4, 2, 3}));
        if (run == 0) played = sequence;
        else EXPECT_EQ(sequence, played) << "the same state gives the same levels";
    }
}

// One level: the level won last is all there is, so the first load of a
// session plays it again.
TEST_F(LoaderTest, RandomModeWithOneLevelUsesTheLinearChoice) {
    // Random mode excludes the current level and the one won last, which would leave no candidate
    // here. The virtual index still counts both loads, from 4 to 5 and then to 6.
    WriteGame(Normal(1), LoaderSpec{"Randomized", "Persistent", {0}});
    StoreProgress({0, 1, 4});
    Boot();
    LoadFirst();
    WinAndGoOn();
    EXPECT_EQ(Loader().CurrentLevelIndex(), 0);
    EXPECT_EQ(Loader().VirtualCurrentLevelIndex(), 6);
    EXPECT_TRUE(Errors().empty());
}

// A table whose first acceptable entry (level 2) sits at `position`; every
// entry before it names the current level 0.
class RandomAttemptsTest : public LevelsTest, public ::testing::WithParamInterface<int> {};

// After the first load the virtual index is 0, so attempts 1 to 500 look at positions 0 to 499. An
// entry at 499 is found by the last attempt, and one at 500 would need one more. The table has
// 1000 entries so that the search does not wrap before the limit.
TEST_P(RandomAttemptsTest, TheSearchGivesUpAfterExactly500Attempts) {
    const int position = GetParam();
    std::vector<std::int32_t> table(1000, 0);
    // This entry is also what lets the table pass the check at start-up, since it then names two
    // different levels, 0 and 2.
    table[static_cast<std::size_t>(position)] = 2;
    WriteGame(Normal(3), LoaderSpec{"Randomized", "Volatile", table});
    Boot();
    LoadFirst();  // not completed yet: linear, level 0, virtual 0
    // The flag is set while the game is running, after a linear first load has fixed the starting
    // point. The mode is expected to follow at once, without another boot.
    Host().Preferences().SetInt(kDidKey, 1);
    ASSERT_TRUE(Loader().IsInRandomLevelMode());

    if (position < 500) {
        Loader().LoadNextLevel();
        Settle();
        EXPECT_EQ(Loader().CurrentLevelIndex(), 2);
    } else {
        // The search throws before any load has begun. The loader must therefore not be left in
        // its loading state, which would refuse every later request, and the current level must
        // stay as it was.
        EXPECT_EQ(MessageOf<std::runtime_error>([&] { Loader().LoadNextLevel(); }), "Possible infinite loop!.");
        EXPECT_FALSE(Loader().IsLoading());
        EXPECT_EQ(Loader().CurrentLevelIndex(), 0);
        EXPECT_EQ(events_.started.size(), 1u) << "nothing loaded";
    }
}

INSTANTIATE_TEST_SUITE_P(Attempts, RandomAttemptsTest, ::testing::Values(499, 500));

TEST_F(LoaderTest, RandomModeFromAVirtualIndexOfMinusOneStartsAtTheTablesLastEntry) {
    // The stored virtual index 9 is there to be ignored, because the loader is Volatile. Had it
    // been recovered, 9 mod 3 would select position 0 and level 1, so level 0 tells the two apart.
    // In C++ the remainder of -1 by 3 is -1, so a plain remainder could not serve as the table
    // position.
    WriteGame(Normal(3), LoaderSpec{"Randomized", "Volatile", {1, 2, 0}});
    StoreProgress({2, 1, 9});
    Boot();
    ASSERT_EQ(Loader().VirtualCurrentLevelIndex(), -1);
    LoadFirst();
    EXPECT_EQ(Loader().CurrentLevelIndex(), 0) << "position -1 is the last position of the table";
    EXPECT_EQ(Loader().VirtualCurrentLevelIndex(), 0);
}

// The table is checked at start-up against the database: a table random
// mode could not follow (after a win, NEXT would find no level) is refused
// before any level is played.
TEST_F(LoaderTest, ARandomTableThatCannotServeRandomModeIsRefusedAtStartUp) {
    struct Case {
        std::vector<LevelSpec> levels;
        LoaderSpec loader;
        std::string message;  // empty: boots
    };
    // The common start of the messages. The cases are matched as substrings, so some give only the
    // part that matters to them.
    const std::string names = "PrefabLevelLoader (base): RandomIndexArray names ";
    // What counts is the number of different levels named, after each entry is reduced by the
    // level count and tutorials are left out. With 3 levels, {0, 3} names just level 0, while {3,
    // 7} names levels 0 and 1. Two are needed so that one remains when the current level is
    // excluded; a database of one level needs one.
    const Case cases[] = {
        {Normal(3), {"Randomized", "Persistent", {}}, names + "0 levels that are not a tutorial, but random mode needs 2"},
        {Normal(3), {"Randomized", "Persistent", {0, 0, 0}}, names + "1 level that is not a tutorial, but random mode needs 2"},
        {{LevelSpec{}, LevelSpec{"Tutorial"}}, {"Randomized", "Persistent", {0, 1, 1}}, names + "1 level that is not"},
        {Normal(1), {"Randomized", "Persistent", {}}, names + "0 levels that are not a tutorial, but random mode needs 1"},
        {Normal(3), {"Randomized", "Persistent", {0, 3}}, names + "1 level that is not a tutorial"},  // 3 is level 0
        // Tables random mode can follow, and a Linear loader that never uses its table.
        {Normal(3), {"Randomized", "Persistent", {0, 0, 2}}, ""},
        {Normal(3), {"Randomized", "Persistent", {3, 7}}, ""},  // levels 0 and 1
        {Normal(1), {"Randomized", "Persistent", {0}}, ""},
        {Normal(3), {"Linear", "Persistent", {0, 0, 0}}, ""},
        {Normal(3), {"Linear", "Persistent", {}}, ""},
    };
    for (const Case& c : cases) {
        // Cases that boot have no message to be recognised by, so their loader settings are used
        // as the trace instead.
        SCOPED_TRACE(c.message.empty() ? LoaderJson(c.loader) : c.message);
        WriteGame(c.levels, c.loader);
        if (c.message.empty()) {
            Boot();
            LoadFirst();
            // Nothing is stored, so the database is not completed and even a Randomized loader
            // starts linearly at level 0.
            EXPECT_EQ(Loader().CurrentLevelIndex(), 0);
        } else {
            const std::string message = MessageOf<OstrelCommonException>([&] { Boot(); });
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
        // Also runs after a refused boot, so that the next case writes its files and boots from a
        // stopped host.
        StopHost();
    }
}

// Entries that are too high are accepted and wrapped, but negative ones are not. The refusal comes
// from reading the asset, with the file, the field and the entry in its message, and so has a
// different exception type from the check against the database. Entries are counted from 0: entry
// 2 is the third.
TEST_F(LoaderTest, ANegativeRandomTableEntryIsRefusedWhenTheLoaderIsRead) {
    WriteGame(Normal(3), LoaderSpec{"Randomized", "Persistent", {0, 2, -1}});
    const std::string message = MessageOf<host::AssetError>([&] { Boot(); });
    EXPECT_NE(message.find("Modules/PrefabLevelLoader.json: field 'RandomIndexArray': entry 2 is -1: each entry is the "
                           "index of a level in the level database, from 0"),
              std::string::npos)
        << message;
}

// `startValue` is the virtual index after Boot and before any load. An absent `stored` value means
// that the preference was not written at all, which differs from a stored 0.
struct VirtualCase {
    const char* persistence;
    std::optional<std::int32_t> stored;
    int startValue;
    const char* info;
};
// -99 only marks an absent value in the printed parameter; none of the cases stores it.
void PrintTo(const VirtualCase& c, std::ostream* os) { *os << c.persistence << " " << c.stored.value_or(-99); }

class VirtualIndexTest : public LevelsTest, public ::testing::WithParamInterface<VirtualCase> {};

TEST_P(VirtualIndexTest, StartUpRecoversTheVirtualIndexOnlyWhenPersistent) {
    const VirtualCase& c = GetParam();
    WriteGame(Normal(2), LoaderSpec{"Linear", c.persistence, {}});
    StoreProgress({std::nullopt, std::nullopt, c.stored});
    Boot();
    EXPECT_TRUE(Logged(LogLevel::Info, c.info));
    EXPECT_EQ(Loader().VirtualCurrentLevelIndex(), c.startValue);
    LoadFirst();
    // The first load adds one to whatever start-up settled on, so without recovery the count
    // begins at 0 and with a stored 12 it goes on at 13.
    EXPECT_EQ(Loader().VirtualCurrentLevelIndex(), c.startValue + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Persistence, VirtualIndexTest,
    ::testing::Values(VirtualCase{"Persistent", 12, 12,
                                  "PrefabLevelLoader (base): Recovering virtual level index because "
                                  "VirtualLevelIndexPersistence is Persistent and found LastSuccessfulVirtualLevelIndex "
                                  "of 12."},
                      VirtualCase{"Persistent", std::nullopt, -1,
                                  "PrefabLevelLoader (base): Skipping virtual level index recovery because "
                                  "VirtualLevelIndexPersistence is Persistent, but LastSuccessfulVirtualLevelIndex does "
                                  "not have a value."},
                      VirtualCase{"Volatile", 12, -1,
                                  "PrefabLevelLoader (base): Skipping virtual level index recovery because "
                                  "VirtualLevelIndexPersistence is Volatile."}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// One run is taken through the four states in order: no level yet, level in play, level won, level
// failed. Each step depends on the state left by the one before it.
TEST_F(LoaderTest, SmartLoadChoosesFromTheRunsState) {
    WriteGame(Normal(3));
    Boot();
    Loader().SmartLoad();
    Settle();
    EXPECT_TRUE(Logged(LogLevel::Info, "PrefabLevelLoader (base).SmartLoad: Calling LoadFirstLevel.\nBecause the first "
                                       "level of the session is not loaded yet."));
    EXPECT_EQ(Loader().CurrentLevelIndex(), 0);

    // With a level in play and no result declared, neither the next level nor a reload can be
    // justified, so the call throws instead of choosing. The started count below shows that the
    // throw comes before any load.
    EXPECT_EQ(MessageOf<OstrelCommonException>([&] { Loader().SmartLoad(); }),
              "PrefabLevelLoader (base).SmartLoad: The first level of the session is already loaded, and the current "
              "level is not completed yet. Cannot decide what to do.\nWhen a level is presently loaded, you need to "
              "call HandleLevelComplete on the active ProgressionManager to declare the current level as completed "
              "before trying to load a new level.");
    EXPECT_EQ(events_.started.size(), 1u);

    Progression().HandleLevelComplete(true);
    Loader().SmartLoad();
    Settle();
    EXPECT_TRUE(Logged(LogLevel::Info, "PrefabLevelLoader (base).SmartLoad: Calling LoadNextLevel.\nBecause the first "
                                       "level of the session is already loaded before, and the current level was "
                                       "completed with a success."));
    EXPECT_EQ(Loader().CurrentLevelIndex(), 1);

    // The latest result decides. The earlier win at level 0 no longer matters, and the failed
    // level 1 is loaded again with its index unchanged.
    Progression().HandleLevelComplete(false);
    Loader().SmartLoad();
    Settle();
    EXPECT_TRUE(Logged(LogLevel::Info, "PrefabLevelLoader (base).SmartLoad: Calling ReloadCurrentLevel.\nBecause the "
                                       "first level of the session is already loaded before, and the current level was "
                                       "completed with a fail."));
    EXPECT_EQ(Loader().CurrentLevelIndex(), 1);
    EXPECT_TRUE(events_.completed.back().IsReload());
}

}  // namespace
