// What bounds a commit: how many wait for the disk, how far commit numbers
// go, how large a state may grow.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <string>

#include <nlohmann/json.hpp>

#include "host/host.h"
#include "host/prefs/preference_journal.h"
#include "support/quiet_host.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using host::LogLevel;
using host::PreferenceStore;
using testing_support::TempDir;
using Stage = PreferenceStore::CommitStage;

constexpr std::uint64_t kLargestCommit = 9223372036854775807u;  // 2^63 - 1

class CommitLimits : public ::testing::Test {
protected:
    fs::path File() const { return dir / "prefs" / "preferences.json"; }
    fs::path Journal() const { return File().string() + ".journal"; }
    void WriteFileAt(std::uint64_t commit, int level) const {
        TempDir::WriteFile(File(), R"({"format":"numbercubes-preferences","version":1,"commit":)" +
                                       std::to_string(commit) + R"(,"values":{"level":{"int":)" +
                                       std::to_string(level) + "}}}");
    }
    // The state a start finds; no line may come with it.
    int LevelAtNextStart() const {
        host::Log log(false);
        auto capture = log.StartCapture();
        const PreferenceStore prefs(log, File());
        EXPECT_TRUE(capture->Lines().empty()) << capture->Lines()[0].text;
        return prefs.GetInt("level", -1);
    }
    TempDir dir;
};

// A store changed every frame while the disk is slow: the changes wait in
// the store, not in a queue of commits, and the newest state is what stays.
TEST_F(CommitLimits, ChangesMadeWhileTheDiskIsBusyJoinOneLaterCommit) {
    host::Host h(testing_support::QuietOptions(File()));
    PreferenceStore& prefs = h.Preferences();
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> first = true;
    std::atomic<int> writes = 0;
    prefs.SetCommitHookForTesting([&](Stage now) {
        if (now != Stage::JournalWritten && now != Stage::TemporaryWritten) return;
        ++writes;
        if (first.exchange(false)) released.wait_for(std::chrono::seconds(20));  // a stalled disk
    });
    std::size_t mostQueued = 0;
    constexpr int kFrames = 3000;
    for (int frame = 1; frame <= kFrames; ++frame) {
        prefs.SetString("progress", std::string(1000, static_cast<char>('a' + frame % 26)));
        prefs.SetInt("frame", frame);
        h.RunFrame(1.0f / 60.0f);
        mostQueued = std::max(mostQueued, prefs.QueuedWritesForTesting());
    }
    release.set_value();
    ASSERT_TRUE(prefs.Flush());
    EXPECT_LE(mostQueued, 1u) << "one commit waits for the disk, whatever the rate";
    EXPECT_LE(writes.load(), 3) << "the stalled write, the one queued, and the changes made meanwhile";
    host::Log log(false);
    const PreferenceStore after(log, File());
    EXPECT_EQ(after.GetInt("frame"), kFrames);
    EXPECT_EQ(after.GetString("progress"), std::string(1000, static_cast<char>('a' + kFrames % 26)));
}

// A file at (or a journal reaching) the largest commit number: the next
// commit numbers them from 1 again, and whatever stage it stops at, the next
// start reads the newest state without a word.
TEST_F(CommitLimits, CommitNumbersStartAgainBeforeTheyPassWhatTheFileHolds) {
    const struct {
        const char* name;
        std::uint64_t fileCommit;
        int failAtReplace;  // the nth whole file's write stops after its rename; 0: none
    } cases[] = {
        {"a file at the largest number", kLargestCommit, 0},
        {"a journal reaching it", kLargestCommit - 2, 0},
        {"stopped once the file holds every commit", kLargestCommit - 2, 1},
        {"stopped once the file is numbered 1", kLargestCommit - 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(File().parent_path());
        WriteFileAt(c.fileCommit, 1);
        int level = 1;
        {
            host::Host h(testing_support::QuietOptions(File()));
            PreferenceStore& prefs = h.Preferences();
            auto capture = h.Log().StartCapture();
            prefs.SetCommitHookForTesting([&, replaced = 0](Stage now) mutable {
                if (now == Stage::FileReplaced && ++replaced == c.failAtReplace) throw std::runtime_error("power lost");
            });
            for (int commits = 0; commits < 4 && prefs.LastCommitForTesting() >= c.fileCommit; ++commits) {
                prefs.SetInt("level", ++level);
                h.RunFrame(1.0f / 60.0f);
                prefs.Flush();
                EXPECT_EQ(LevelAtNextStart(), level);
            }
            EXPECT_LT(prefs.LastCommitForTesting(), 3u);
            EXPECT_EQ(capture->Count(LogLevel::Error), c.failAtReplace ? 1u : 0u);
            prefs.SetCommitHookForTesting({});
            prefs.SetInt("level", ++level);
        }
        EXPECT_EQ(LevelAtNextStart(), level);
        EXPECT_LT(nlohmann::json::parse(TempDir::ReadFile(File())).value("commit", std::uint64_t{0}), 5u);
    }
}

// A journal whose changes make a state no file may hold (each byte 1 takes
// six in the file's text): it is refused once, at start-up, and the store
// goes on from the file's values; a state grown too large in a run is
// refused once, not at every commit, until it shrinks.
TEST_F(CommitLimits, AStateTooLargeForAFileIsRefusedOnce) {
    WriteFileAt(3, 1);
    host::JournalRecordWriter record(4, false);
    for (const char* key : {"a", "b", "c"}) record.Set(key, std::string(std::size_t{3} << 20, '\x01'));
    TempDir::WriteFile(Journal(), record.Finish());
    {
        host::Host h(testing_support::QuietOptions(File()));  // its capture starts after the load
        EXPECT_EQ(h.Preferences().GetInt("level"), 1) << "the file's values are kept";
        EXPECT_FALSE(h.Preferences().HasKey("a"));
    }
    EXPECT_TRUE(fs::exists(Journal().string() + ".corrupt"));
    {
        host::Log log(false);
        auto capture = log.StartCapture();
        std::uint64_t fileCommit = 0;
        {
            WriteFileAt(3, 1);
            host::JournalRecordWriter again(4, false);
            again.Set("a", std::string(std::size_t{9} << 20, '\x01'));
            TempDir::WriteFile(Journal(), again.Finish());
            const PreferenceStore prefs(log, File());
            fileCommit = prefs.LastCommitForTesting();
        }
        ASSERT_EQ(capture->Count(LogLevel::Warning), 1u);
        EXPECT_NE(capture->Texts(LogLevel::Warning)[0].find("a preference file may hold"), std::string::npos);
        EXPECT_EQ(fileCommit, 3u);
    }

    host::Host h(testing_support::QuietOptions(File()));
    auto capture = h.Log().StartCapture();
    h.Preferences().SetString("huge", std::string(std::size_t{3} << 20, '\x01'));
    for (int frame = 1; frame <= 30; ++frame) {
        h.Preferences().SetInt("level", frame);
        h.RunFrame(1.0f / 60.0f);
    }
    EXPECT_EQ(capture->Count(LogLevel::Error), 1u);
    EXPECT_EQ(LevelAtNextStart(), 1) << "nothing of the refused state is written";
    h.Preferences().DeleteKey("huge");
    h.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(h.Preferences().Flush());
    EXPECT_EQ(LevelAtNextStart(), 30);
    EXPECT_EQ(capture->Count(LogLevel::Error), 1u);
}

}  // namespace
