// The preference store against what a user's disk (or a hostile program) may
// put at its path: folders, FIFOs, devices, unreadable files, planted links,
// bad entries among good ones.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <grp.h>

#include <csignal>
#include <functional>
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

constexpr const char* kHeader = R"("format":"numbercubes-preferences","version":1)";

std::string PreferenceText(const std::string& values) {
    return std::string("{") + kHeader + R"(,"values":{)" + values + "}}";
}

class HostilePreferenceFile : public ::testing::Test {
protected:
    fs::path File() const { return dir / "prefs" / "preferences.json"; }
    fs::path Sibling(const char* suffix) const { return File().string() + suffix; }
    TempDir dir;
};

// Entries that do not read as values cost only themselves.
TEST_F(HostilePreferenceFile, BadEntriesAreDroppedAndReportedAndTheOthersKept) {
    const std::string original = PreferenceText(
        R"("level":{"int":7}, "volume":{"float":0.5}, "name":{"string":"Ada"}, "whole":{"int":2.0},)"
        R"("wrapped":{"int":18446744073709551615}, "fraction":{"int":1.5}, "too big":{"int":4294967296},)"
        R"("wrong tag":{"int":"x"}, "unknown":{"bool":true}, "huge float":{"float":1e300})");
    TempDir::WriteFile(File(), original);
    {
        host::Host h(testing_support::QuietOptions(File()));
        auto log = h.Log().StartCapture();  // after the start: the store has spoken
        const PreferenceStore& prefs = h.Preferences();
        EXPECT_EQ(prefs.GetInt("level"), 7);
        EXPECT_EQ(prefs.GetFloat("volume"), 0.5f);
        EXPECT_EQ(prefs.GetString("name"), "Ada");
        EXPECT_EQ(prefs.GetInt("whole"), 2) << "an exact whole number written with a fraction part";
        EXPECT_EQ(prefs.Size(), 4u) << "18446744073709551615 must not wrap to -1";
        EXPECT_EQ(TempDir::ReadFile(Sibling(".corrupt")), original) << "the original is copied aside";
        EXPECT_FALSE(prefs.IsReadOnly());
        h.RunFrame(0.016f);  // the frame's commit writes the file without them
    }
    const auto doc = nlohmann::json::parse(TempDir::ReadFile(File()));
    EXPECT_EQ(doc["values"].size(), 4u);
    EXPECT_EQ(doc["values"]["whole"]["int"], 2);

    host::Log log(false);
    auto capture = log.StartCapture();
    PreferenceStore again(log, File());
    EXPECT_EQ(again.Size(), 4u);
    EXPECT_TRUE(capture->Lines().empty()) << "the next start finds nothing to report";
}

TEST_F(HostilePreferenceFile, TheWarningNamesEachDroppedEntryAndWhy) {
    TempDir::WriteFile(File(), PreferenceText(R"("a":{"int":1}, "bad\nkey":{"int":"x"}, "b":{"float":"loud"})"));
    host::Log log(false);
    auto capture = log.StartCapture();
    PreferenceStore store(log, File());
    ASSERT_EQ(capture->Lines().size(), 1u);
    const std::string& line = capture->Lines()[0].text;
    EXPECT_EQ(capture->Lines()[0].level, LogLevel::Warning);
    EXPECT_NE(line.find("dropped 2 unreadable entries"), std::string::npos) << line;
    EXPECT_NE(line.find(R"("bad\nkey": it is not a whole number)"), std::string::npos) << "one line: " << line;
    EXPECT_NE(line.find(R"("b": it is not a number within the range of a float)"), std::string::npos) << line;
    EXPECT_NE(line.find("kept the other 1"), std::string::npos) << line;
    EXPECT_NE(line.find(Sibling(".corrupt").string()), std::string::npos) << line;
}

// Anything at the path but a regular file is an error that moves nothing:
// the store starts empty and never writes over it.
TEST_F(HostilePreferenceFile, APathThatIsNotARegularFileIsLeftAloneAndTheStoreIsReadOnly) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* problem;
    } cases[] = {
        {"folder with contents",
         [](const fs::path& at) {
             fs::create_directories(at);
             TempDir::WriteFile(at / "inside.txt", "kept");
         },
         "it is a folder"},
        {"FIFO (used to block start-up for ever)",
         [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, "it is a FIFO"},
        {"link to /dev/zero (used to read without end)",
         [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }, "it is a device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir.Path() / "prefs");
        fs::create_directories(dir.Path() / "prefs");
        c.make(File());
        const auto type = fs::symlink_status(File()).type();

        host::Log log(false);
        auto capture = log.StartCapture();
        ::alarm(20);  // a start-up that blocks fails the test instead of hanging it
        {
            PreferenceStore store(log, File());
            ::alarm(0);
            EXPECT_EQ(store.Size(), 0u);
            EXPECT_TRUE(store.IsReadOnly());
            store.SetInt("level", 3);
            EXPECT_EQ(store.GetInt("level"), 3) << "the run still plays with its values in memory";
            EXPECT_FALSE(store.Commit());
        }  // nor at exit
        ASSERT_EQ(capture->Lines().size(), 1u) << "one clear error, and only one";
        EXPECT_EQ(capture->Lines()[0].level, LogLevel::Error);
        EXPECT_NE(capture->Lines()[0].text.find(c.problem), std::string::npos) << capture->Lines()[0].text;
        EXPECT_EQ(fs::symlink_status(File()).type(), type) << "nothing was moved or replaced";
        EXPECT_FALSE(fs::exists(fs::symlink_status(Sibling(".corrupt"))));
        EXPECT_FALSE(fs::exists(fs::symlink_status(Sibling(".tmp"))));
        if (type == fs::file_type::directory) {
            EXPECT_EQ(TempDir::ReadFile(File() / "inside.txt"), "kept");
        }
    }
}

// The journal is only ever a regular file the store made: anything else at
// its path, a link included (never followed), is left alone, and the run
// saves nothing rather than lose what may be there.
TEST_F(HostilePreferenceFile, AJournalPathThatIsNotARegularFileIsLeftAloneAndTheStoreIsReadOnly) {
    const fs::path victim = dir / "victim.txt";
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* problem;
    } cases[] = {
        {"folder", [](const fs::path& at) { fs::create_directories(at); }, "it is a folder"},
        {"FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, "it is a FIFO"},
        {"link to a file", [&](const fs::path& at) { fs::create_symlink(victim, at); }, "it is a link"},
        {"link to /dev/zero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }, "it is a link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir.Path() / "prefs");
        TempDir::WriteFile(victim, "victim");
        TempDir::WriteFile(File(), PreferenceText(R"("level":{"int":2})"));
        const std::string before = TempDir::ReadFile(File());
        c.make(Sibling(".journal"));
        const auto type = fs::symlink_status(Sibling(".journal")).type();
        host::Log log(false);
        auto capture = log.StartCapture();
        ::alarm(20);  // a start-up that blocks fails the test instead of hanging it
        {
            PreferenceStore store(log, File());
            ::alarm(0);
            EXPECT_TRUE(store.IsReadOnly());
            store.SetInt("level", 3);
            EXPECT_FALSE(store.Commit());
            EXPECT_FALSE(store.Flush());
        }
        ASSERT_EQ(capture->Lines().size(), 1u) << "one clear error, and only one";
        EXPECT_EQ(capture->Lines()[0].level, LogLevel::Error);
        EXPECT_NE(capture->Lines()[0].text.find(c.problem), std::string::npos) << capture->Lines()[0].text;
        EXPECT_NE(capture->Lines()[0].text.find(Sibling(".journal").string()), std::string::npos);
        EXPECT_EQ(fs::symlink_status(Sibling(".journal")).type(), type) << "nothing was moved or replaced";
        EXPECT_EQ(TempDir::ReadFile(File()), before);
        EXPECT_EQ(TempDir::ReadFile(victim), "victim");
    }
}

// A journal far larger than the store ever lets one grow is not one of its
// own: it is moved aside, and the file's values are kept.
TEST_F(HostilePreferenceFile, AnOversizedJournalIsSetAsideAndTheFileKept) {
    TempDir::WriteFile(File(), PreferenceText(R"("level":{"int":2})"));
    const std::string huge(host::kMaxPreferenceFileBytes + 1, 'x');
    TempDir::WriteFile(Sibling(".journal"), huge);
    {
        host::Log log(false);
        auto capture = log.StartCapture();
        PreferenceStore store(log, File());
        EXPECT_EQ(store.GetInt("level"), 2);
        ASSERT_EQ(capture->Count(LogLevel::Warning), 1u);
        EXPECT_NE(capture->Lines()[0].text.find("larger than 16777216 bytes"), std::string::npos);
        EXPECT_EQ(fs::file_size(Sibling(".journal.corrupt")), huge.size());
        store.SetInt("level", 3);
        EXPECT_TRUE(store.Flush());
    }
    host::Log log(false);
    EXPECT_EQ(PreferenceStore(log, File()).GetInt("level"), 3);
}

// A file that is no preference file takes its journal aside with it: its
// records are changes to values that are gone.
TEST_F(HostilePreferenceFile, AJournalGoesAsideWithACorruptFile) {
    TempDir::WriteFile(File(), "{\"half\": ");
    host::JournalRecordWriter record(1, false);
    record.Set("level", 5);
    const std::string journal = record.Finish();
    TempDir::WriteFile(Sibling(".journal"), journal);
    host::Log log(false);
    auto capture = log.StartCapture();
    PreferenceStore store(log, File());
    EXPECT_EQ(store.Size(), 0u);
    ASSERT_EQ(capture->Count(LogLevel::Warning), 1u);
    EXPECT_NE(capture->Lines()[0].text.find(Sibling(".journal.corrupt").string()), std::string::npos)
        << capture->Lines()[0].text;
    EXPECT_EQ(TempDir::ReadFile(Sibling(".journal.corrupt")), journal);
    EXPECT_FALSE(fs::exists(Sibling(".journal")));
}

// Runs `body` in a child process without root's right to read every file;
// returns what the child reported (empty: every check held).
std::string InUnprivilegedChild(const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string report;
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            report = "cannot drop root's rights";
        else report = body();
        [[maybe_unused]] const ssize_t written = ::write(channel[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status)) report += " (the child did not exit normally)";
    return report;
}

// A valid file the player's account cannot open is not corrupt: it is kept
// whole, and the run does not write an empty progress over it.
TEST_F(HostilePreferenceFile, AValidFileThatCannotBeOpenedIsKeptAndNeverOverwritten) {
    const std::string progress = PreferenceText(R"("level":{"int":12})");
    TempDir::WriteFile(File(), progress);
    // The folder is writable by anyone, so nothing but the store's own
    // judgement keeps the file in place.
    fs::permissions(dir.Path(), fs::perms::all);
    fs::permissions(File().parent_path(), fs::perms::all);
    fs::permissions(File(), fs::perms::none);

    const std::string report = InUnprivilegedChild([&]() -> std::string {
        std::string failed;
        host::Log log(false);
        auto capture = log.StartCapture();
        PreferenceStore store(log, File());
        if (!store.IsReadOnly()) failed += "not read-only; ";
        store.SetInt("level", 1);
        if (store.Commit()) failed += "a commit succeeded; ";
        if (capture->Count(LogLevel::Error) != 1 || capture->Count(LogLevel::Warning) != 0)
            failed += "expected exactly one error; ";
        else if (capture->Lines()[0].text.find("Permission denied") == std::string::npos)
            failed += "the error does not say why: " + capture->Lines()[0].text;
        return failed;
    });
    EXPECT_EQ(report, "");
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(TempDir::ReadFile(File()), progress);
    EXPECT_FALSE(fs::exists(Sibling(".corrupt")));
}

// The temporary file of a commit is created afresh, never through a link:
// a link planted there must not make a commit write into its target, nor
// be installed as the preference file.
TEST_F(HostilePreferenceFile, TheTemporaryFileIsNeverFollowedAndLeftoversAreRemovedAtStart) {
    const fs::path victim = dir / "victim.txt";
    const struct {
        const char* name;
        bool beforeStart;
        bool asLink;
    } cases[] = {
        {"a temporary file left by a killed commit", true, false},
        {"a link planted before the start", true, true},
        {"a link planted while the game runs", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir.Path() / "prefs");
        TempDir::WriteFile(victim, "victim");
        TempDir::WriteFile(File(), PreferenceText(R"("level":{"int":2})"));
        const auto plant = [&] {
            if (c.asLink) fs::create_symlink(victim, Sibling(".tmp"));
            else TempDir::WriteFile(Sibling(".tmp"), "{\"half\": ");
        };
        if (c.beforeStart) plant();
        {
            host::Host h(testing_support::QuietOptions(File()));
            if (c.beforeStart) EXPECT_FALSE(fs::exists(fs::symlink_status(Sibling(".tmp")))) << "removed at start";
            else plant();
            auto log = h.Log().StartCapture();
            h.Preferences().SetInt("level", 3);
            h.RunFrame(0.016f);
            EXPECT_EQ(log->Count(LogLevel::Error), 0u);
            EXPECT_FALSE(h.Preferences().IsDirty());
        }
        EXPECT_EQ(TempDir::ReadFile(victim), "victim");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(File()))) << "the preference file is no link";
        EXPECT_FALSE(fs::exists(fs::symlink_status(Sibling(".tmp"))));
        host::Log log(false);
        EXPECT_EQ(PreferenceStore(log, File()).GetInt("level"), 3);
    }
}

TEST_F(HostilePreferenceFile, OddValuesNeverStopLaterSaves) {
    {
        host::Host h(testing_support::QuietOptions(File()));
        auto log = h.Log().StartCapture();
        h.Preferences().SetString("name", "broken \xff text");
        h.Preferences().SetInt("level", 5);
        h.RunFrame(0.016f);
        EXPECT_EQ(log->Count(LogLevel::Error), 0u) << "bytes that are not UTF-8 are replaced, not fatal";

        h.Preferences().SetString("huge", std::string(host::kMaxPreferenceFileBytes, 'x'));
        h.RunFrame(0.016f);
        ASSERT_EQ(log->Count(LogLevel::Error), 1u) << "a file the next start would refuse is not written";
        EXPECT_NE(log->Texts(LogLevel::Error)[0].find("more than the 16777216"), std::string::npos);
        h.Preferences().DeleteKey("huge");
        h.Preferences().SetInt("level", 6);
    }
    host::Host h(testing_support::QuietOptions(File()));
    EXPECT_EQ(h.Preferences().GetInt("level"), 6);
    EXPECT_EQ(h.Preferences().GetString("name"), "broken \xef\xbf\xbd text");
}

}  // namespace
