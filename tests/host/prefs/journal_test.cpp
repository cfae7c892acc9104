// Frame commits are made durable off the frame thread, as lines of the
// preference file's journal, and folded into the file now and then and at
// every Commit (exit, focus loss).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "host/host.h"
#include "support/quiet_host.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using host::LogLevel;
using host::PreferenceStore;
using testing_support::TempDir;

class PreferenceJournal : public ::testing::Test {
protected:
    fs::path File() const { return dir / "prefs" / "preferences.json"; }
    fs::path Journal() const { return File().string() + ".journal"; }
    nlohmann::json FileValues() const { return nlohmann::json::parse(TempDir::ReadFile(File()))["values"]; }
    TempDir dir;
};

TEST_F(PreferenceJournal, AValueSetToWhatItHoldsMarksNothing) {
    host::Log log(false);
    PreferenceStore store(log, File());
    store.SetInt("level", 3);
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store.SetFloat("zero", 0.0f);
    store.SetString("name", "Ada");
    ASSERT_TRUE(store.Commit());
    store.SetInt("level", 3);
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store.SetFloat("zero", 0.0f);
    store.SetString("name", "Ada");
    EXPECT_FALSE(store.IsDirty());
    const struct {
        const char* name;
        void (*change)(PreferenceStore&);
    } changes[] = {
        {"another number", [](PreferenceStore& s) { s.SetInt("level", 4); }},
        {"the same number as a float", [](PreferenceStore& s) { s.SetFloat("level", 4.0f); }},
        {"minus zero", [](PreferenceStore& s) { s.SetFloat("zero", -0.0f); }},
        {"another text", [](PreferenceStore& s) { s.SetString("name", "Bea"); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        c.change(store);
        EXPECT_TRUE(store.IsDirty());
        ASSERT_TRUE(store.Commit());
    }
}

TEST_F(PreferenceJournal, FrameCommitsGoToTheJournalAndExitFoldsThemIntoTheFile) {
    {
        host::Host h(testing_support::QuietOptions(File()));
        h.Preferences().SetInt("level", 1);
        h.Preferences().SetString("gone", "soon");
        h.RunFrame(0.016f);  // the first commit writes the file itself
        ASSERT_TRUE(h.Preferences().WaitForWrites());
        EXPECT_FALSE(fs::exists(Journal()));
        const std::string first = TempDir::ReadFile(File());

        for (int level = 2; level <= 5; ++level) {
            h.Preferences().SetInt("level", level);
            if (level == 3) h.Preferences().DeleteKey("gone");
            h.RunFrame(0.016f);
        }
        ASSERT_TRUE(h.Preferences().WaitForWrites());
        EXPECT_EQ(TempDir::ReadFile(File()), first) << "later frames only append to the journal";
        EXPECT_TRUE(fs::exists(Journal()));

        // A host that starts now (the game killed) reads the journal on top.
        host::Log log(false);
        auto capture = log.StartCapture();
        const PreferenceStore reader(log, File());
        EXPECT_EQ(reader.GetInt("level"), 5);
        EXPECT_FALSE(reader.HasKey("gone"));
        EXPECT_TRUE(capture->Lines().empty());
    }
    // Exit folded everything into the file.
    EXPECT_FALSE(fs::exists(Journal()));
    EXPECT_EQ(FileValues()["level"]["int"], 5);
    EXPECT_FALSE(FileValues().contains("gone"));
}

TEST_F(PreferenceJournal, TheJournalIsFoldedIntoTheFileNowAndThen) {
    host::Host h(testing_support::QuietOptions(File()));
    h.Preferences().SetInt("n", 0);
    h.RunFrame(0.016f);
    std::size_t rewrites = 0;
    for (int n = 1; n <= 200; ++n) {
        h.Preferences().SetInt("n", n);
        h.RunFrame(0.016f);
        ASSERT_TRUE(h.Preferences().WaitForWrites());
        if (FileValues()["n"]["int"] == n) ++rewrites;
        if (fs::exists(Journal())) {
            ASSERT_LE(fs::file_size(Journal()), 64u * 1024u);
        }
    }
    EXPECT_GE(rewrites, 2u);
    EXPECT_LE(rewrites, 10u) << "most commits are journal lines";
}

TEST_F(PreferenceJournal, AJournalLeftBehindByARewriteIsPassedOver) {
    // The file as a rewrite left it, and the journal of the file it
    // replaced: the new file holds the journal's commits already.
    TempDir::WriteFile(File(), R"({"format": "numbercubes-preferences", "version": 1,
        "values": {"level": {"int": 7}}})");
    TempDir::WriteFile(Journal(), R"({"format": "numbercubes-preferences-journal", "version": 1, "follows": {"device": 1, "inode": 1}}
{"format": "numbercubes-preferences", "version": 1, "values": {"level": {"int": 6}}}
)");
    host::Host h(testing_support::QuietOptions(File()));
    auto capture = h.GetLog().StartCapture();
    EXPECT_EQ(h.Preferences().GetInt("level"), 7);
    h.Preferences().SetInt("other", 1);
    EXPECT_TRUE(h.Preferences().Commit());
    EXPECT_FALSE(fs::exists(Journal())) << "removed with the next rewrite";
    EXPECT_TRUE(capture->Lines().empty());
}

TEST_F(PreferenceJournal, ALineCutShortIsDroppedQuietlyAndDamageIsReported) {
    {
        host::Host h(testing_support::QuietOptions(File()));
        h.Preferences().SetInt("level", 1);
        h.RunFrame(0.016f);
        h.Preferences().SetInt("level", 2);
        h.RunFrame(0.016f);
        h.Preferences().SetInt("level", 3);
        h.RunFrame(0.016f);
        ASSERT_TRUE(h.Preferences().WaitForWrites());
        fs::copy_file(Journal(), dir / "journal", fs::copy_options::overwrite_existing);
        h.Preferences().DeleteAll();  // the exit's rewrite leaves a file with no values
    }
    std::string journal = TempDir::ReadFile(dir / "journal");
    journal.resize(journal.find('\0'));  // the lines, without the journal's unused room
    const std::string file = TempDir::ReadFile(File());
    const auto restore = [&](const std::string& text) {
        TempDir::WriteFile(File(), file);  // a store that read a journal folds it in when it goes
        // A file with no values has no identity the journal names: name it.
        struct stat info {};
        ASSERT_EQ(::stat(File().c_str(), &info), 0);
        const std::string start = nlohmann::json{{"format", "numbercubes-preferences-journal"},
                                                 {"version", 1},
                                                 {"follows", {{"device", info.st_dev}, {"inode", info.st_ino}}}}
                                      .dump();
        TempDir::WriteFile(Journal(), start + "\n" + text);
    };
    const std::string lines = journal.substr(journal.find('\n') + 1);  // level 2, then level 3
    const std::string secondLine = lines.substr(lines.find('\n') + 1);
    const struct {
        const char* name;
        std::string text;
        int level;
        std::size_t warnings;
    } cases[] = {
        {"whole", lines, 3, 0},
        {"the last append cut short", lines.substr(0, lines.size() - 5), 2, 0},
        {"a damaged line before the last", "{\"garbage\n" + secondLine, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restore(c.text);
        host::Log log(false);
        auto capture = log.StartCapture();
        const PreferenceStore store(log, File());
        EXPECT_EQ(store.GetInt("level"), c.level);
        EXPECT_EQ(capture->Count(LogLevel::Warning), c.warnings);
    }
}

// The frame goes on while its commit is still being written: the hook holds
// the writer in the middle of the write until the frame is over.
TEST_F(PreferenceJournal, AFrameDoesNotWaitForItsCommitToReachTheDisk) {
    host::Host h(testing_support::QuietOptions(File()));
    h.Preferences().SetInt("level", 1);
    h.RunFrame(0.016f);
    ASSERT_TRUE(h.Preferences().WaitForWrites());

    std::mutex mutex;
    std::condition_variable changed;
    bool writing = false;
    bool frameOver = false;
    h.Preferences().SetCommitHookForTesting([&](PreferenceStore::CommitStage stage) {
        if (stage != PreferenceStore::CommitStage::TemporaryWritten) return;
        std::unique_lock lock(mutex);
        writing = true;
        changed.notify_all();
        // Were the frame waiting for this write, it would never end: give up.
        changed.wait_for(lock, std::chrono::seconds(30), [&] { return frameOver; });
    });
    h.Preferences().SetInt("level", 2);
    h.RunFrame(0.016f);
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return writing; });  // the write has begun...
        EXPECT_FALSE(frameOver);
        frameOver = true;  // ...and the frame ended before it did
        changed.notify_all();
    }
    ASSERT_TRUE(h.Preferences().WaitForWrites());
    h.Preferences().SetCommitHookForTesting({});
    host::Log log(false);
    EXPECT_EQ(PreferenceStore(log, File()).GetInt("level"), 2);
}

}  // namespace
