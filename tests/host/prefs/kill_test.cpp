// Progress survives a kill at any moment: a child process plays frames that
// each write related keys and commit them (to the journal, and now and then
// compacted into the file); it is killed with SIGKILL at random moments,
// hundreds of times, and at each stage of a commit's write. After every kill
// the file and its journal load without a word, every key comes from one
// commit, and no commit the child saw acknowledged (flushed) is lost.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "host/host.h"
#include "support/quiet_host.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

using Stage = host::PreferenceStore::CommitStage;

// Where a child stops to be killed: at `stage` of the `nth` write that
// reaches it, after telling the parent on `stopped`.
struct StopAt {
    Stage stage;
    int nth;
    int stopped;
};

// The child: from the commit it finds on disk, writes commit n+1, n+2, ...,
// one per frame, to every key, and reports each on `acks` once it is
// durable. A journal limit of a few records makes it compact often.
[[noreturn]] void WriteCommitsUntilKilled(const fs::path& file, int acks, std::size_t journalLimit,
                                          std::optional<StopAt> stop = std::nullopt) {
    host::Host h(testing_support::QuietOptions(file));
    host::PreferenceStore& prefs = h.Preferences();
    prefs.SetJournalLimitForTesting(journalLimit);
    if (stop) {
        prefs.SetCommitHookForTesting([stop, reached = 0](Stage now) mutable {
            if (now != stop->stage || ++reached != stop->nth) return;
            const char mark = 's';
            if (::write(stop->stopped, &mark, 1) != 1) ::_exit(5);
            for (;;) ::pause();  // the writer thread waits here to be killed
        });
    }
    for (std::int32_t n = prefs.GetInt("commit") + 1;; ++n) {
        prefs.SetInt("commit", n);
        prefs.SetInt("level", n % 97);
        prefs.SetFloat("progress", static_cast<float>(n) / 8.0f);
        prefs.SetString("name", "player after commit " + std::to_string(n));
        h.RunFrame(1.0f / 60.0f);  // its end queues the commit
        if (!prefs.Flush()) ::_exit(3);  // the commit failed: the parent sees it
        if (::write(acks, &n, sizeof n) != sizeof n) ::_exit(4);
    }
}

// Reads every acknowledged commit until the child's end closes the pipe.
std::int32_t LastAcknowledged(int acks, std::int32_t before) {
    std::int32_t last = before;
    std::int32_t n = 0;
    while (::read(acks, &n, sizeof n) == sizeof n) last = n;
    return last;
}

// What a start finds after a kill: one whole commit, no older than the last
// acknowledged one and no newer than the one in flight; returns its number.
std::int32_t CheckStateAfterKill(const fs::path& file, std::int32_t acknowledged) {
    host::Log log(false);
    auto capture = log.StartCapture();
    const host::PreferenceStore prefs(log, file);
    EXPECT_TRUE(capture->Lines().empty()) << capture->Lines()[0].text;
    const std::int32_t n = prefs.GetInt("commit", -1);
    if (acknowledged == 0 && n == -1) return 0;  // killed before its first commit
    EXPECT_GE(n, acknowledged) << "an acknowledged commit was lost";
    EXPECT_LE(n, acknowledged + 1) << "only the commit in flight may be newer";
    EXPECT_EQ(prefs.GetInt("level"), n % 97) << "keys from different commits";
    EXPECT_EQ(prefs.GetFloat("progress"), static_cast<float>(n) / 8.0f);
    EXPECT_EQ(prefs.GetString("name"), "player after commit " + std::to_string(n));
    EXPECT_EQ(prefs.Size(), 4u);
    return n;
}

// Journal limits: compact after about two records, after about ten, and
// (in a child's short life) never.
constexpr std::size_t kJournalLimits[] = {256, 1024, std::size_t{64} << 10};

TEST(PreferencesUnderKills, EveryKillLeavesOneWholeCommitAndLosesNoAcknowledgedOne) {
    TempDir dir;
    const fs::path file = dir / "prefs" / "preferences.json";
    constexpr int kKills = 200;
    std::mt19937 random(20240601u);
    std::int32_t acknowledged = 0;
    int killedMidRun = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int kill = 0; kill < kKills; ++kill) {
        int channel[2];
        ASSERT_EQ(::pipe(channel), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        const std::size_t journalLimit = kJournalLimits[kill % std::size(kJournalLimits)];
        if (child == 0) {
            ::close(channel[0]);
            WriteCommitsUntilKilled(file, channel[1], journalLimit);
        }
        ::close(channel[1]);
        // The moment: during start-up, or after a few commits, somewhere in a
        // frame or in the middle of its commit.
        const int waitForAcks = std::uniform_int_distribution<int>(0, 3)(random);
        for (int i = 0; i < waitForAcks; ++i) {
            pollfd ready{channel[0], POLLIN, 0};
            if (::poll(&ready, 1, 2000) <= 0) break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with status " << WEXITSTATUS(status);
        const std::int32_t before = acknowledged;
        acknowledged = LastAcknowledged(channel[0], acknowledged);
        ::close(channel[0]);
        if (acknowledged > before) ++killedMidRun;

        SCOPED_TRACE("kill " + std::to_string(kill) + ", last acknowledged commit " + std::to_string(acknowledged));
        acknowledged = CheckStateAfterKill(file, acknowledged);  // the next child goes on from what is on disk
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt"));
    EXPECT_FALSE(fs::exists(file.string() + ".journal.corrupt"));
    EXPECT_GT(killedMidRun, kKills / 2) << "most kills should come after some commits";
    std::cout << "[          ] " << kKills << " kills, " << acknowledged << " commits, "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() << " s\n";
}

// Kills at each stage of a commit's write, each at a few commits into a
// child's run, so that the journal holds records from earlier children.
TEST(PreferencesUnderKills, AKillAtEachStageOfAWriteLeavesOneWholeCommit) {
    TempDir dir;
    const fs::path file = dir / "prefs" / "preferences.json";
    const struct {
        const char* name;
        Stage stage;
        std::size_t journalLimit;
    } cases[] = {
        {"a record written, not yet synced", Stage::JournalWritten, std::size_t{64} << 10},
        {"a compaction's temporary file written", Stage::TemporaryWritten, 256},
        {"a compaction about to rename", Stage::BeforeRename, 256},
        {"a compaction renamed, its journal not yet emptied", Stage::FileReplaced, 256},
    };
    std::int32_t acknowledged = 0;
    for (const auto& c : cases) {
        for (int nth = 1; nth <= 3; ++nth) {
            SCOPED_TRACE(std::string(c.name) + ", write " + std::to_string(nth));
            int acks[2], stopped[2];
            ASSERT_EQ(::pipe(acks), 0);
            ASSERT_EQ(::pipe(stopped), 0);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(acks[0]);
                ::close(stopped[0]);
                WriteCommitsUntilKilled(file, acks[1], c.journalLimit, StopAt{c.stage, nth, stopped[1]});
            }
            ::close(acks[1]);
            ::close(stopped[1]);
            char mark = 0;
            pollfd ready{stopped[0], POLLIN, 0};
            const bool reached = ::poll(&ready, 1, 20000) > 0 && ::read(stopped[0], &mark, 1) == 1;
            ::kill(child, SIGKILL);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ::close(stopped[0]);
            acknowledged = LastAcknowledged(acks[0], acknowledged);
            ::close(acks[0]);
            ASSERT_TRUE(reached) << "the child never reached the stage (status " << status << ")";
            if (c.stage == Stage::TemporaryWritten || c.stage == Stage::BeforeRename) {
                EXPECT_TRUE(fs::exists(file.string() + ".tmp")) << "killed with its temporary file written";
            }
            acknowledged = CheckStateAfterKill(file, acknowledged);
        }
    }
    EXPECT_GT(acknowledged, 10);
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt"));
    EXPECT_FALSE(fs::exists(file.string() + ".journal.corrupt"));
}

}  // namespace
