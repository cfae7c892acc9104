// The preference store on a real file in a temporary folder.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "host/host.h"
#include "support/quiet_host.h"
#include "support/temp_dir.h"

namespace {

using host::LogLevel;
using host::PreferenceStore;
using testing_support::TempDir;

// Each test gets a new fixture and with it a new folder, so no file carries over from one test to
// another. File() only builds a path. The fixture does not create the "prefs" folder under it, so
// a test that starts with a host also relies on the store to make it.
class PreferenceFile : public ::testing::Test {
protected:
    std::filesystem::path File() const { return dir / "prefs" / "preferences.json"; }
    TempDir dir;
};

TEST_F(PreferenceFile, ValuesSurviveARestartOfTheHost) {
    {
        // This host must be gone before the second one starts, hence the block. The test never
        // calls Flush, so the frame and the end of the host have to bring the values to disk
        // between them.
        host::Host h(testing_support::QuietOptions(File()));
        auto& prefs = h.Preferences();
        prefs.SetInt("level", 7);
        // 0.1f has no exact binary form, and the check further down is EXPECT_EQ, not a near
        // comparison: the text in the file must parse back to the very same float.
        prefs.SetFloat("volume", 0.1f);
        prefs.SetString("name", "Ada \"the\" player\n");
        prefs.SetInt("gone", 1);
        prefs.DeleteKey("gone");
        h.RunFrame(0.016f);
    }
    host::Host h(testing_support::QuietOptions(File()));
    const auto& prefs = h.Preferences();
    EXPECT_EQ(prefs.GetInt("level"), 7);
    EXPECT_EQ(prefs.GetFloat("volume"), 0.1f) << "floats round-trip exactly";
    EXPECT_EQ(prefs.GetString("name"), "Ada \"the\" player\n");
    EXPECT_FALSE(prefs.HasKey("gone"));
    // Four keys were set and one deleted. A count of 3 shows that the deleted key left no entry
    // behind.
    EXPECT_EQ(prefs.Size(), 3u);
}

TEST_F(PreferenceFile, WritesOfAFrameAreCommittedTogetherAtItsEnd) {
    host::Host h(testing_support::QuietOptions(File()));
    h.Preferences().SetInt("a", 1);
    h.Preferences().SetInt("b", 2);
    EXPECT_FALSE(std::filesystem::exists(File())) << "nothing touches the disk before the end of the frame";
    EXPECT_FALSE(std::filesystem::exists(File().string() + ".journal"));
    EXPECT_EQ(h.Preferences().GetInt("a"), 1) << "reads come from memory at once";
    h.RunFrame(0.016f);
    // Not dirty means handed over, not yet on disk. Flush has to come before the second store
    // opens the file, and its result is asserted because the reads below mean nothing if it
    // failed.
    EXPECT_FALSE(h.Preferences().IsDirty()) << "the frame's end handed both to the writer";
    ASSERT_TRUE(h.Preferences().Flush());
    host::Log log(false);
    const PreferenceStore onDisk(log, File());  // what a start after a crash now would read
    EXPECT_EQ(onDisk.GetInt("a"), 1);
    EXPECT_EQ(onDisk.GetInt("b"), 2);
    EXPECT_FALSE(std::filesystem::exists(File().string() + ".tmp"));
}

// JSON has no NaN or infinity: one such float must not cost the whole file.
TEST_F(PreferenceFile, NonFiniteFloatsSurviveARestartWithTheOtherValues) {
    {
        host::Host h(testing_support::QuietOptions(File()));
        h.Preferences().SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        h.Preferences().SetFloat("up", std::numeric_limits<float>::infinity());
        h.Preferences().SetFloat("down", -std::numeric_limits<float>::infinity());
        h.Preferences().SetInt("level", 4);
        h.RunFrame(0.016f);
    }
    host::Host h(testing_support::QuietOptions(File()));
    auto log = h.Log().StartCapture();
    const auto& prefs = h.Preferences();
    // NaN is unequal to itself, so EXPECT_EQ would fail here even on a correct value.
    EXPECT_TRUE(std::isnan(prefs.GetFloat("nan")));
    EXPECT_EQ(prefs.GetFloat("up"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(prefs.GetFloat("down"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(prefs.GetInt("level"), 4);
    // The store renames a file it cannot read to ".corrupt", so the lack of one shows that the
    // file with the three odd floats was accepted as a whole.
    EXPECT_FALSE(std::filesystem::exists(File().string() + ".corrupt"));
}

// A write cut off at each stage, on the journal and on a compaction: the
// state on disk is the one before, the error is logged once, and the change
// stays pending until a later attempt saves it.
TEST_F(PreferenceFile, AnInterruptedWriteLeavesTheOldStateIntact) {
    using Stage = PreferenceStore::CommitStage;
    host::HostOptions options = testing_support::QuietOptions(File());
    {
        // Puts level 3 on disk. Each case below starts from this state and has to leave it behind
        // again.
        host::Host h(options);
        h.Preferences().SetInt("level", 3);
        h.RunFrame(0.016f);
    }
    // The limit chooses the path a commit takes. 64 << 10 is 65536, far more than one small record
    // needs, so the first case stays in the journal, while 0 sends the other two through a
    // compaction.
    const struct {
        const char* name;
        Stage stage;
        std::size_t journalLimit;  // 0: every commit writes the whole file
    } cases[] = {
        {"a journal record before its sync", Stage::JournalWritten, std::size_t{64} << 10},
        {"a compaction's temporary file", Stage::TemporaryWritten, 0},
        {"a compaction before its rename", Stage::BeforeRename, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = TempDir::ReadFile(File());
        host::Host h(options);
        auto capture = h.Log().StartCapture();
        h.Preferences().SetJournalLimitForTesting(c.journalLimit);
        // The hook sees every stage a commit reaches and throws only at the chosen one, so the
        // stages before it really run. The stage is captured by value because the store keeps the
        // hook after this statement.
        h.Preferences().SetCommitHookForTesting([stage = c.stage](Stage now) {
            if (now == stage) throw std::runtime_error("power lost");
        });
        h.Preferences().SetInt("level", 99);
        // The exception does not come out of Flush. It becomes a false result and one logged error
        // that carries its text, which is why "power lost" is looked for below.
        EXPECT_FALSE(h.Preferences().Flush());
        EXPECT_EQ(TempDir::ReadFile(File()), before);
        {
            host::Log log(false);
            // Comparing the main file is not enough for the journal case, whose record goes
            // elsewhere. A fresh store reads what a restart would, and must find 3, not 99.
            EXPECT_EQ(PreferenceStore(log, File()).GetInt("level"), 3) << "nothing of the failed write loads";
        }
        EXPECT_FALSE(std::filesystem::exists(File().string() + ".tmp"));
        ASSERT_EQ(capture->Count(LogLevel::Error), 1u);
        EXPECT_NE(capture->Texts(LogLevel::Error)[0].find("power lost"), std::string::npos);
        EXPECT_TRUE(h.Preferences().IsDirty()) << "the change is kept for the next attempt";

        // Without the hook the commit can finish. No value is set again before the Flush, so the
        // 99 found afterwards can only come from the change that was kept pending.
        h.Preferences().SetCommitHookForTesting({});
        EXPECT_TRUE(h.Preferences().Flush()) << "the next attempt saves it";
        {
            host::Log log(false);
            EXPECT_EQ(PreferenceStore(log, File()).GetInt("level"), 99);
        }
        h.Preferences().DeleteAll();  // leave the state as it was when this host ends
        // Must follow DeleteAll, which would remove it. Both changes are saved when this host ends
        // with the loop body, and the next case depends on it: it expects to load 3.
        h.Preferences().SetInt("level", 3);
    }
    host::Host h(options);
    EXPECT_EQ(h.Preferences().GetInt("level"), 3);
}

// A preference path that is a symbolic link (say into the user's dot files)
// stays one: its target is written, atomically, in the target's own folder.
TEST_F(PreferenceFile, ALinkIsWrittenThroughToItsTarget) {
    namespace fs = std::filesystem;
    const struct {
        const char* name;
        bool targetExists;
        bool chain;
    } cases[] = {
        {"a link to a file", true, false},
        {"a link to a link to a file", true, true},
        {"a link to a file not yet made", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the link and target of the case before. create_symlink throws if something
        // already has the link's name.
        fs::remove_all(dir.Path());
        fs::create_directories(File().parent_path());
        const fs::path target = dir / "dotfiles" / "numbercubes.json";
        fs::create_directories(target.parent_path());
        if (c.targetExists)
            TempDir::WriteFile(target, R"({"format":"numbercubes-preferences","version":1,"values":{"level":{"int":1}}})");
        if (c.chain) {
            fs::create_symlink("numbercubes.json", dir / "dotfiles" / "current.json");
            // A relative link is resolved from the folder that holds it: "../dotfiles" starts at
            // "prefs", and "numbercubes.json" in the link above is looked up in "dotfiles". A
            // store that followed only one step would replace current.json instead of the real
            // file.
            fs::create_symlink("../dotfiles/current.json", File());
        } else {
            fs::create_symlink("../dotfiles/numbercubes.json", File());
        }
        // The first round reads 1, from the file or, where there is none, from the default, and
        // writes 2. The second must read that 2 back through the link and writes 3, so it also
        // covers a target the store wrote itself.
        for (int level = 2; level <= 3; ++level) {
            host::Host h(testing_support::QuietOptions(File()));
            auto capture = h.Log().StartCapture();
            EXPECT_EQ(h.Preferences().GetInt("level", 1), level - 1);
            h.Preferences().SetInt("level", level);
            h.RunFrame(0.016f);
            ASSERT_TRUE(h.Preferences().Flush());
            EXPECT_TRUE(capture->Lines().empty());
        }
        EXPECT_TRUE(fs::is_symlink(File())) << "the link stays a link";
        // Parsed directly and not through a store, so the value has to be in the target file
        // itself once the host has ended.
        const auto values = nlohmann::json::parse(TempDir::ReadFile(target)).at("values");
        EXPECT_EQ(values.at("level").at("int"), 3) << "the target holds the values";
        for (const auto& entry : fs::directory_iterator(File().parent_path()))
            EXPECT_EQ(entry.path(), File()) << "nothing is written beside the link";
    }
}

// A file whose structure cannot be read at all. (A file with some bad
// entries keeps the others: hostile_file_test.cpp.)
TEST_F(PreferenceFile, ACorruptFileIsSetAsideWithAWarningAndTheStoreStartsEmpty) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"not json", "{\"format\": \"numbercubes-preferences\", "},
        {"wrong shape", "[1, 2, 3]"},
        {"empty file", ""},
        {"fractional version", R"({"format":"numbercubes-preferences","version":1.9,"values":{"a":{"int":1}}})"},
        {"version beyond 64 bits", R"({"format":"numbercubes-preferences","version":1.2e20,"values":{}})"},
        {"version as text", R"({"format":"numbercubes-preferences","version":"1","values":{}})"},
        {"number beyond a double", R"({"format":"numbercubes-preferences","version":1,"values":{"a":{"float":1e400}}})"},
        {"larger than 16 MiB",
         R"({"format":"numbercubes-preferences","version":1,"values":{"a":{"string":")" +
             std::string(host::kMaxPreferenceFileBytes, 'x') + "\"}}}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir::WriteFile(File(), c.text);
        // Removes the copy kept in the case before, so the one compared below must come from this
        // case. On the first pass there is none, which remove accepts.
        std::filesystem::remove(File().string() + ".corrupt");
        host::Log log(false);
        // Capture has to start before the store is built, because the constructor loads the file
        // and logs the warning.
        auto capture = log.StartCapture();
        PreferenceStore store(log, File());
        // Version 1.9 must not be cut down to 1: the entry "a" would then load and the size would
        // be 1. The cases with empty values have size 0 either way, and there the warning tells
        // that the file was refused.
        EXPECT_EQ(store.Size(), 0u);
        ASSERT_EQ(capture->Count(LogLevel::Warning), 1u);
        EXPECT_NE(capture->Lines()[0].text.find("PreferenceStore: cannot read"), std::string::npos);
        EXPECT_EQ(TempDir::ReadFile(File().string() + ".corrupt"), c.text) << "kept for inspection";
        EXPECT_FALSE(std::filesystem::exists(File()));
        // Setting a file aside must not leave the store unusable: a new value can be set and
        // committed under the same path.
        store.SetInt("fresh", 1);
        EXPECT_TRUE(store.Commit());
    }
}

TEST(PreferenceStore, TypedReadsFallBackOnAbsentKeysAndOtherTypes) {
    host::Log log(false);
    PreferenceStore store(log);
    store.SetInt("i", 5);
    store.SetFloat("f", 2.5f);
    store.SetString("s", "text");
    EXPECT_EQ(store.GetInt("missing", -1), -1);
    // No conversion between types: 2.5f is not cut to 2 for GetInt, nor is the int 5 widened for
    // GetFloat below. A key of another type reads like an absent one.
    EXPECT_EQ(store.GetInt("f", -1), -1);
    EXPECT_EQ(store.GetFloat("i", 9.0f), 9.0f);
    EXPECT_EQ(store.GetString("i", "fallback"), "fallback");
    EXPECT_TRUE(store.HasKey("s"));
    // A key holds one value of one type. Setting a string replaces the int that was there.
    store.SetString("i", "now a string");
    EXPECT_EQ(store.GetString("i"), "now a string");
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("i"));
    EXPECT_EQ(store.Size(), 0u);
}

}  // namespace
