// The game killed right after it announces a win: a headless autoplay (its
// frames back to back, the next level starting at once) is killed with
// SIGKILL the moment it prints "numbercubes: level won", run after run, each
// run going on from the progress the last one left. Every announced win is
// on the disk. (The preference store's own kill test, under tests/host/prefs,
// kills its commits at random moments and at each stage of a write.)
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "host/log/log.h"
#include "host/prefs/preference_store.h"
#include "support/shipped_assets.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

constexpr const char* kWonLine = "numbercubes: level won";

// Runs a headless autoplay on `prefs` and kills it as soon as its standard
// output holds the won line; false when the line did not come in time.
bool KillRightAfterTheWin(const fs::path& prefs, const fs::path& errors) {
    int out[2];
    if (::pipe(out) != 0) return false;
    const std::string assets = testing_support::ShippedAssets().string();
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        if (!std::freopen(errors.c_str(), "w", stderr)) ::_exit(126);
        ::execl(NC_APP_BINARY, NC_APP_BINARY, "--headless", "--autoplay", "--quiet", "--assets", assets.c_str(),
                "--prefs", prefs.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string seen;
    bool won = false;
    while (!won) {
        pollfd ready{out[0], POLLIN, 0};
        if (::poll(&ready, 1, 60000) <= 0) break;
        char buffer[512];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
        won = seen.find(kWonLine) != std::string::npos;
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(out[0]);
    return won;
}

TEST(AutoplayUnderKills, EveryAnnouncedWinIsOnTheDisk) {
    TempDir dir;
    const fs::path prefs = dir / "prefs" / "preferences.json";
    constexpr int kWins = 6;
    for (int level = 0; level < kWins; ++level) {
        SCOPED_TRACE("killed after winning level " + std::to_string(level));
        ASSERT_TRUE(KillRightAfterTheWin(prefs, dir / "stderr.txt")) << TempDir::ReadFile(dir / "stderr.txt");
        host::Log log(false);
        auto capture = log.StartCapture();
        const host::PreferenceStore stored(log, prefs);
        EXPECT_TRUE(capture->Lines().empty()) << capture->Lines()[0].text;
        ASSERT_TRUE(stored.HasKey("Lumfield.Ostrel.Common__LastSuccessfulLevelIndex")) << "the win was lost";
        ASSERT_EQ(stored.GetInt("Lumfield.Ostrel.Common__LastSuccessfulLevelIndex"), level) << "the win was lost";
    }
}

}  // namespace
