// The preference journal: commits are appended off the frame thread, in
// order, replayed at start-up over the file, compacted into it now and then
// and at a clean exit; what a crash leaves at its end is dropped.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <thread>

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

// Google Test builds a new fixture for each test, so the write count starts at zero. The path
// helpers create nothing on disk.
class PreferenceJournal : public ::testing::Test {
protected:
    fs::path File() const { return dir / "prefs" / "preferences.json"; }
    fs::path Journal() const { return File().string() + ".journal"; }
    // Counts the writes that reach the disk.
    void CountWrites(PreferenceStore& store) {
        // A commit reaches the disk as a journal append or as a temporary file about to replace
        // the preference file. Both are counted, so a rewrite of the whole file cannot slip past a
        // check for no writes.
        store.SetCommitHookForTesting([this](Stage now) {
            if (now == Stage::JournalWritten || now == Stage::TemporaryWritten) ++writes;
        });
    }
    TempDir dir;
    // Atomic because the hook adds to it on the store's writer thread while the test reads it.
    std::atomic<int> writes = 0;
};

// Commit 0 leaves the field out, as in a file without a commit number; 3 adds `"commit":3,` before
// the values.
std::string FileText(const std::string& values, int commit = 0) {
    return std::string(R"({"format":"numbercubes-preferences","version":1,)") +
           (commit ? R"("commit":)" + std::to_string(commit) + "," : "") + R"("values":{)" + values + "}}";
}

std::string Record(std::uint64_t commit, std::int32_t level) {
    host::JournalRecordWriter record(commit, false);
    record.Set("level", level);
    return record.Finish();
}

TEST_F(PreferenceJournal, SettingTheStoredValueAgainCommitsNothing) {
    host::Host h(testing_support::QuietOptions(File()));
    PreferenceStore& prefs = h.Preferences();
    CountWrites(prefs);
    // NaN compares unequal to itself, so a store that looked for changes with == would see a new
    // value each time this is set.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    prefs.SetInt("level", 4);
    prefs.SetFloat("volume", nan);
    prefs.SetString("name", "Ada");
    prefs.SetFloat("zero", 0.0f);
    h.RunFrame(0.016f);
    // Writing happens on another thread, so the count is settled only once Flush returns. The four
    // changes of one frame make one commit, hence one write.
    ASSERT_TRUE(prefs.Flush());
    ASSERT_EQ(writes, 1);

    prefs.SetInt("level", 4);
    prefs.SetFloat("volume", nan);
    prefs.SetString("name", "Ada");
    prefs.DeleteKey("absent");
    EXPECT_FALSE(prefs.IsDirty());
    h.RunFrame(0.016f);
    ASSERT_TRUE(prefs.Flush());
    EXPECT_EQ(writes, 1) << "the same values again, NaN included, write nothing";

    // 0.0f == -0.0f is true, so a comparison by value would miss this change. Together with the
    // NaN above, it calls for comparing how the floats are stored.
    prefs.SetFloat("zero", -0.0f);  // stored otherwise, so a change
    EXPECT_TRUE(prefs.IsDirty());
    prefs.SetInt("level", 4);
    h.RunFrame(0.016f);
    ASSERT_TRUE(prefs.Flush());
    EXPECT_EQ(writes, 2);
    host::Log log(false);
    EXPECT_TRUE(std::signbit(PreferenceStore(log, File()).GetFloat("zero")));
}

// The frame hands its commit over and goes on; the writer writes the commits
// in the order they came, on a thread of its own.
TEST_F(PreferenceJournal, AFrameNeverWaitsForItsCommitToBeWritten) {
    host::Host h(testing_support::QuietOptions(File()));
    PreferenceStore& prefs = h.Preferences();
    // Fulfilled only after the three frames have run. The hook's timed wait turns a frame that
    // blocks on its write into a failed check after 20 seconds instead of a deadlock.
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> firstWrite = true, releasedInTime = false, onTheFrameThread = false;
    const std::thread::id frameThread = std::this_thread::get_id();
    prefs.SetCommitHookForTesting([&](Stage now) {
        // exchange returns the old value, so only the first journal write goes on to wait; later
        // ones return at once.
        if (now != Stage::JournalWritten || !firstWrite.exchange(false)) return;
        onTheFrameThread = std::this_thread::get_id() == frameThread;
        // Had the frame waited for this write, it would not be released.
        releasedInTime = released.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    });
    for (int level = 1; level <= 3; ++level) {
        prefs.SetInt("level", level);
        h.RunFrame(0.016f);
    }
    // Must come before Flush, which waits for the writer, while the writer's first write is
    // waiting for this.
    release.set_value();
    ASSERT_TRUE(prefs.Flush());
    EXPECT_TRUE(releasedInTime) << "three frames ran while the first commit was being written";
    EXPECT_FALSE(onTheFrameThread);
    host::Log log(false);
    EXPECT_EQ(PreferenceStore(log, File()).GetInt("level"), 3) << "the last commit is the one that stays";
}

// The frame's commits go to the journal; the file is written whole at a
// clean exit (and when the journal passes its limit). A file from before the
// journal loads, with the journal on top.
TEST_F(PreferenceJournal, CommitsGoToTheJournalAndACleanExitLeavesThemInTheFile) {
    const std::string old = FileText(R"("level":{"int":2}, "name":{"string":"Ada"})");
    TempDir::WriteFile(File(), old);
    {
        host::Host h(testing_support::QuietOptions(File()));
        EXPECT_EQ(h.Preferences().GetInt("level"), 2) << "a file without a commit number loads";
        h.Preferences().SetInt("level", 3);
        h.RunFrame(0.016f);
        ASSERT_TRUE(h.Preferences().Flush());
        EXPECT_EQ(TempDir::ReadFile(File()), old) << "the frame's commit did not rewrite the file";
        EXPECT_TRUE(fs::is_regular_file(Journal()));
        // Opened while the host is still running: the file still says level 2, so the 3 can only
        // come from the journal. The name, which no record touches, comes from the file.
        host::Log log(false);
        const PreferenceStore onDisk(log, File());
        EXPECT_EQ(onDisk.GetInt("level"), 3);
        EXPECT_EQ(onDisk.GetString("name"), "Ada");
    }
    // The host is gone, and its exit has folded the journal in. Parsing the file without a store
    // shows that level 3 is really there and not merely replayed.
    const auto doc = nlohmann::json::parse(TempDir::ReadFile(File()));
    EXPECT_EQ(doc["values"]["level"]["int"], 3);
    EXPECT_EQ(doc["values"]["name"]["string"], "Ada");
    // The journal is emptied, not deleted: file_size would throw on a missing path.
    EXPECT_EQ(fs::file_size(Journal()), 0u) << "its records are in the file now";
    host::Log log(false);
    auto capture = log.StartCapture();
    EXPECT_EQ(PreferenceStore(log, File()).GetInt("level"), 3);
    EXPECT_TRUE(capture->Lines().empty());
}

// With a small limit the journal is compacted every few commits; at every
// point, what a start reads is the last commit.
TEST_F(PreferenceJournal, CompactionsKeepEveryCommitAndBoundTheJournal) {
    host::Host h(testing_support::QuietOptions(File()));
    PreferenceStore& prefs = h.Preferences();
    prefs.SetJournalLimitForTesting(200);
    int compactions = 0;
    prefs.SetCommitHookForTesting([&](Stage now) { compactions += now == Stage::FileReplaced; });
    for (int n = 1; n <= 40; ++n) {
        prefs.SetInt("level", n);
        if (n % 3 == 0) prefs.DeleteKey("odd");
        else prefs.SetString("odd", std::to_string(n));
        // Runs after this frame's sets, so commit 20 must leave neither key: level reads as the
        // default -1 and odd as "none".
        if (n == 20) prefs.DeleteAll();
        h.RunFrame(0.016f);
        ASSERT_TRUE(prefs.Flush());
        host::Log log(false);
        auto capture = log.StartCapture();
        const PreferenceStore onDisk(log, File());
        ASSERT_EQ(onDisk.GetInt("level", -1), n == 20 ? -1 : n) << "commit " << n;
        ASSERT_EQ(onDisk.GetString("odd", "none"), n % 3 == 0 || n == 20 ? "none" : std::to_string(n));
        ASSERT_TRUE(capture->Lines().empty());
    }
    EXPECT_GT(compactions, 5);
    EXPECT_LE(fs::file_size(Journal()), std::size_t{64} << 10);
}

// What a start makes of a journal: the file holds commit 1 (level 1) unless
// the case says otherwise.
TEST_F(PreferenceJournal, WholeRecordsReplayAndWhatACrashLeavesAtTheEndIsDropped) {
    const std::string two = Record(2, 2), three = Record(3, 3);
    std::string damagedTwo = two;
    // Flips one bit near the end and keeps the length, so the record is complete in size but fails
    // its check.
    damagedTwo[damagedTwo.size() - 2] ^= 0x40;
    std::string damagedThree = three;
    damagedThree[damagedThree.size() - 2] ^= 0x40;
    // Replay goes on from the file's commit number and accepts no gap. From commit 1, records 2
    // and 3 give level 3, but record 3 alone leaves level 1. A file at commit 3 already includes
    // both; its level 30, unlike the records' 3, shows they were skipped. With no file the records
    // must begin at 1. A bad last record is ordinary after a crash and draws no warning, while a
    // bad one followed by a whole one does.
    const struct {
        const char* name;
        std::string file;
        std::string journal;
        std::int32_t level;
        bool warned;  // and copied aside
    } cases[] = {
        {"whole records", FileText(R"("level":{"int":1})", 1), two + three, 3, false},
        {"zeros after the records", FileText(R"("level":{"int":1})", 1), two + three + std::string(4096, '\0'), 3,
         false},
        {"the last record cut short", FileText(R"("level":{"int":1})", 1), two + three.substr(0, three.size() - 3), 2,
         false},
        {"only a header's start", FileText(R"("level":{"int":1})", 1), two + three.substr(0, 5), 2, false},
        {"the last record failing its checksum", FileText(R"("level":{"int":1})", 1), two + damagedThree, 2, false},
        {"records already in the file (a compaction cut off before the journal was emptied)",
         FileText(R"("level":{"int":30})", 3), two + three, 30, false},
        {"no file yet", "", Record(1, 1) + two, 2, false},
        {"a damaged record before a whole one", FileText(R"("level":{"int":1})", 1), damagedTwo + three, 1, true},
        {"records that skip a commit", FileText(R"("level":{"int":1})", 1), three, 1, true},
        {"records without their file", "", two + three, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir.Path() / "prefs");
        if (!c.file.empty()) TempDir::WriteFile(File(), c.file);
        TempDir::WriteFile(Journal(), c.journal);
        {
            host::Log log(false);
            auto capture = log.StartCapture();
            PreferenceStore store(log, File());
            EXPECT_EQ(store.GetInt("level"), c.level);
            EXPECT_EQ(capture->Count(LogLevel::Warning), c.warned ? 1u : 0u);
            EXPECT_EQ(capture->Count(LogLevel::Error), 0u);
            if (c.warned) {
                EXPECT_NE(capture->Lines()[0].text.find("PreferenceStore: dropped the end of " + Journal().string()),
                          std::string::npos)
                    << capture->Lines()[0].text;
                EXPECT_EQ(TempDir::ReadFile(Journal().string() + ".corrupt"), c.journal) << "kept for inspection";
            }
            {
                // The first store is still open here, so the dropped end must have been dealt with
                // during its start-up, not left for its exit.
                host::Log second(false);
                auto quiet = second.StartCapture();
                EXPECT_EQ(PreferenceStore(second, File()).GetInt("level"), c.level);
                EXPECT_EQ(quiet->Count(LogLevel::Warning), 0u) << "a second start finds nothing to report";
            }
            // The next commit goes after the records kept, in place of what was dropped.
            store.SetString("after", "restart");
            // No frame runs here, so Flush itself has to commit the pending key before waiting for
            // it. Were the record appended behind damaged bytes, the next start would stop before
            // reaching it.
            ASSERT_TRUE(store.Flush());
            host::Log again(false);
            auto quiet = again.StartCapture();
            const PreferenceStore restarted(again, File());
            EXPECT_EQ(restarted.GetInt("level"), c.level);
            EXPECT_EQ(restarted.GetString("after"), "restart");
            EXPECT_TRUE(quiet->Lines().empty());
        }
        host::Log log(false);
        EXPECT_EQ(PreferenceStore(log, File()).GetString("after"), "restart") << "after a clean exit too";
    }
}

}  // namespace
