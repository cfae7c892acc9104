// Progress survives a kill at any moment: a child process plays frames that
// each write related keys and commit them; it is killed with SIGKILL at
// random moments, hundreds of times. After every kill the file loads without
// a word, every key comes from one commit, and no commit the child saw
// completed is lost.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include "host/host.h"
#include "support/quiet_host.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// The child: from the commit it finds on disk, writes commit n+1, n+2, ...,
// one per frame, to every key, and reports each on `acks` once it is saved
// (durable: its line in the journal, or the file rewritten, synced).
[[noreturn]] void WriteCommitsUntilKilled(const fs::path& file, int acks) {
    host::Host h(testing_support::QuietOptions(file));
    host::PreferenceStore& prefs = h.Preferences();
    for (std::int32_t n = prefs.GetInt("commit") + 1;; ++n) {
        prefs.SetInt("commit", n);
        prefs.SetInt("level", n % 97);
        prefs.SetFloat("progress", static_cast<float>(n) / 8.0f);
        prefs.SetString("name", "player after commit " + std::to_string(n));
        h.RunFrame(1.0f / 60.0f);
        // The frame's commit is made durable off the frame: it is "saved"
        // once the writer is done with it.
        if (!prefs.WaitForWrites() || prefs.IsDirty()) ::_exit(3);  // the commit failed: the parent sees it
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
        if (child == 0) {
            ::close(channel[0]);
            WriteCommitsUntilKilled(file, channel[1]);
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
        host::Log log(false);
        auto capture = log.StartCapture();
        const host::PreferenceStore prefs(log, file);
        ASSERT_TRUE(capture->Lines().empty()) << capture->Lines()[0].text;
        const std::int32_t n = prefs.GetInt("commit", -1);
        if (acknowledged == 0 && n == -1) continue;  // killed before its first commit
        ASSERT_GE(n, acknowledged) << "an acknowledged commit was lost";
        ASSERT_LE(n, acknowledged + 1) << "only the commit in flight may be newer";
        EXPECT_EQ(prefs.GetInt("level"), n % 97) << "keys from different commits";
        EXPECT_EQ(prefs.GetFloat("progress"), static_cast<float>(n) / 8.0f);
        EXPECT_EQ(prefs.GetString("name"), "player after commit " + std::to_string(n));
        EXPECT_EQ(prefs.Size(), 4u);
        acknowledged = n;  // the next child goes on from what is on disk
    }
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt"));
    EXPECT_GT(killedMidRun, kKills / 2) << "most kills should come after some commits";
    std::cout << "[          ] " << kKills << " kills, " << acknowledged << " commits, "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() << " s\n";
}

}  // namespace
