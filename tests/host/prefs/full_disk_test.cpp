// The preference store on a disk that fills up: the store's writes are given
// a small disk (its writes take from a set number of free bytes and fail
// with ENOSPC past it, as a full disk does). The last durable state always
// loads, the loss of durability is reported once, and saving goes on as
// soon as there is room again.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "host/host.h"
#include "host/prefs/disk_writes.h"
#include "support/quiet_host.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using host::LogLevel;
using host::PreferenceStore;
using testing_support::TempDir;

class FullDisk : public ::testing::Test {
protected:
    ~FullDisk() override { host::detail::SetFreeSpaceForTesting(std::nullopt); }
    fs::path File() const { return dir / "prefs" / "preferences.json"; }
    static void Leave(std::optional<std::uint64_t> bytes) { host::detail::SetFreeSpaceForTesting(bytes); }
    // A level won, as the game stores it, committed at the frame's end.
    static void Win(host::Host& h, int level) {
        h.Preferences().SetInt("level", level);
        h.Preferences().SetString("name", "after level " + std::to_string(level));
        h.RunFrame(1.0f / 60.0f);
    }
    // What the next start reads, and that it reads it without a word.
    int LevelAtNextStart() const {
        host::Log log(false);
        auto capture = log.StartCapture();
        const PreferenceStore prefs(log, File());
        EXPECT_TRUE(capture->Lines().empty()) << capture->Lines()[0].text;
        EXPECT_EQ(prefs.GetString("name"), "after level " + std::to_string(prefs.GetInt("level", -1)));
        return prefs.GetInt("level", -1);
    }
    TempDir dir;
};

// Room for a few records and a small file, not for a step of the journal's
// growth: every win is saved.
TEST_F(FullDisk, ANearlyFullDiskSavesEveryCommitThatFits) {
    {
        host::Host h(testing_support::QuietOptions(File()));
        Win(h, 0);
    }
    Leave(2048);
    {
        host::Host h(testing_support::QuietOptions(File()));
        auto capture = h.Log().StartCapture();
        for (int level = 1; level <= 5; ++level) {
            Win(h, level);
            EXPECT_TRUE(h.Preferences().Flush()) << "level " << level;
            EXPECT_EQ(LevelAtNextStart(), level);
        }
        EXPECT_EQ(capture->Count(LogLevel::Error), 0u);
    }
    EXPECT_EQ(LevelAtNextStart(), 5);
    EXPECT_FALSE(fs::exists(File().string() + ".tmp"));
}

// No room at all (nor room left in the journal's last step): nothing new is durable, the last durable state loads
// whole, one error says so, and the first commit after room is made saves
// the newest state.
TEST_F(FullDisk, AFullDiskKeepsTheLastDurableStateAndReportsItsLossOnce) {
    const struct {
        const char* name;
        std::uint64_t freeBytes;
        std::size_t journalLimit;
    } cases[] = {
        {"no byte free, commits to the journal", 0, std::size_t{64} << 10},
        {"less than a record free", 20, std::size_t{64} << 10},
        {"no byte free, every commit writes the file", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Leave(std::nullopt);
        fs::remove_all(File().parent_path());
        {
            host::Host h(testing_support::QuietOptions(File()));
            Win(h, 1);
            Win(h, 2);
        }  // a clean exit: the file holds both, the journal is empty

        Leave(c.freeBytes);
        host::Host h(testing_support::QuietOptions(File()));
        h.Preferences().SetJournalLimitForTesting(c.journalLimit);
        auto capture = h.Log().StartCapture();
        for (int level = 3; level <= 6; ++level) {
            Win(h, level);
            for (int frame = 0; frame < 20; ++frame) h.RunFrame(1.0f / 60.0f);
            EXPECT_FALSE(h.Preferences().Flush());
            EXPECT_EQ(LevelAtNextStart(), 2) << "after level " << level;
        }
        ASSERT_EQ(capture->Count(LogLevel::Error), 1u) << "the loss is reported once";
        EXPECT_NE(capture->Texts(LogLevel::Error)[0].find("No space left on device"), std::string::npos);
        EXPECT_FALSE(fs::exists(File().string() + ".tmp"));

        Leave(std::nullopt);
        h.RunFrame(1.0f / 60.0f);  // its commit saves the state kept in memory
        EXPECT_TRUE(h.Preferences().Flush());
        EXPECT_EQ(LevelAtNextStart(), 6);
        EXPECT_EQ(capture->Count(LogLevel::Error), 1u);
        ASSERT_EQ(capture->Count(LogLevel::Info), 1u) << "and its end once";
        EXPECT_NE(capture->Texts(LogLevel::Info)[0].find("again"), std::string::npos);
    }
}

}  // namespace
