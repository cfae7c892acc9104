// The numbercubes program driven by its scripting options, headless: every
// shipped level won by its shortest solution through the pointer path,
// autoplay with its stored progress, recordings replayed to the same
// outcome, and the outcomes and faults of --moves, --level and --replay.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "level_checker.h"
#include "support/shipped_assets.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// What one finished run of the program left behind. A status of -1 stands for a process that did
// not exit by itself, for example one ended by a signal; otherwise it is the exit code.
struct GameRun {
    int status;
    std::string out;  // standard output: the log of a headless run and the outcome line
    std::string err;
    // The outcome line: the last line of standard output.
    std::string Outcome() const {
        // Skips the newlines at the end, so that the last line with text is found. In "a\nwon 3\n"
        // end is 6 and start is 1, which gives the 5 characters from 2 on, "won 3".
        const std::size_t end = out.find_last_not_of('\n');
        // Output that is empty or only newlines gives an empty outcome, which then fails the
        // comparison in the test.
        if (end == std::string::npos) return {};
        const std::size_t start = out.rfind('\n', end);
        // With a single line there is no newline before it, so the text is taken from position 0.
        return out.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
    }
    // A plain substring search over the whole output, so the text may be just part of a line.
    bool Logged(const std::string& text) const { return out.find(text) != std::string::npos; }
};

// Keeps spaces and shell characters in a path literal, since the commands go through a shell. The
// string itself must hold no single quote.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Runs the program through the shell and blocks until it has ended. The pipe carries only standard
// output, so standard error goes to a file in dir, which each run with the same dir overwrites.
// The arguments reach the shell as they are: callers quote their paths.
GameRun RunGame(const std::string& arguments, const TempDir& dir) {
    const fs::path err = dir / "stderr.txt";
    const std::string command = std::string(NC_APP_BINARY) + " " + arguments + " 2>" + Quote(err.string());
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // Waits for the process to end, so the error file is complete before it is read below. The
    // result is a wait status, not yet the exit code.
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, fs::exists(err) ? TempDir::ReadFile(err) : ""};
}

// The three stored progress values of a preference file (nullopt: not stored).
struct Progress {
    // Optional, because a stored 0 is a real value (the first level's index) and must differ from
    // a value that was not stored.
    std::optional<int> last, lastVirtual, completed;
    bool operator==(const Progress&) const = default;
};
// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of Progress. It prints, for example, {last 2, virtual 2, completed none}.
void PrintTo(const Progress& p, std::ostream* os) {
    auto text = [](const std::optional<int>& v) { return v ? std::to_string(*v) : std::string("none"); };
    *os << "{last " << text(p.last) << ", virtual " << text(p.lastVirtual) << ", completed " << text(p.completed) << "}";
}
// Reads the file a run was given with --prefs. Text that is not JSON, or JSON without "values",
// throws, so only a missing key counts as not stored.
Progress StoredProgress(const fs::path& file) {
    const nlohmann::json prefs = nlohmann::json::parse(TempDir::ReadFile(file));
    auto value = [&](const char* key) -> std::optional<int> {
        const auto& values = prefs.at("values");
        // Asked first, because at() throws on a missing key.
        if (!values.contains(key)) return std::nullopt;
        // The number sits one level deeper, as in {"values": {"key": {"int": 2}}}.
        return values.at(key).at("int").get<int>();
    };
    return {value("Lumfield.Ostrel.Common__LastSuccessfulLevelIndex"),
            value("Lumfield.Ostrel.Common__LastSuccessfulVirtualLevelIndex"),
            value("Lumfield.Ostrel.Common__DidCompleteAtLeastOnce")};
}

// Begins with a space but ends without one, so whatever is appended after it has to bring its own.
std::string Shipped() { return " --assets " + Quote(testing_support::ShippedAssets().string()); }

TEST(ScriptedRuns, EveryShippedLevelIsWonByItsShortestSolutionThroughThePointerPath) {
    NumberCubes::Tools::CheckerOptions options;
    options.assets = testing_support::ShippedAssets();
    // The solver runs inside the test; only the playing happens in the program.
    const auto reports = NumberCubes::Tools::CheckLevels(options, {});
    // Without this a short or empty list would let the loop pass with little or nothing checked.
    ASSERT_GE(reports.size(), 25u);
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const auto& report = reports[i];
        SCOPED_TRACE(report.path);
        ASSERT_TRUE(report.solve.Solved()) << report.solve.Describe();
        // A new directory for each level, so the stored index checked at the end can only come
        // from this run.
        TempDir dir;
        const std::string moves = report.solve.Describe();
        // The report's position doubles as the --level index, so the reports must come in the
        // order of the level database.
        const GameRun run = RunGame("--headless" + Shipped() + " --level " + std::to_string(i) + " --moves " + moves +
                                    " --prefs " + Quote((dir / "p.json").string()),
                                dir);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(run.Logged("MoveScript: the success panel is shown")) << run.out;
        // rfind from position 0 can only match at the start: a "begins with" test.
        EXPECT_EQ(run.Outcome().rfind("won ", 0), 0u) << run.Outcome();
        EXPECT_NE(run.Outcome().find("(level " + std::to_string(i) + ", 1 level won)"), std::string::npos)
            << run.Outcome();
        EXPECT_EQ(StoredProgress(dir / "p.json").last, static_cast<int>(i));
    }
}

TEST(ScriptedRuns, AutoplayStoresItsProgressAndTheNextRunGoesOnFromIt) {
    TempDir dir;
    const std::string prefs = " --prefs " + Quote((dir / "p.json").string());
    // Both runs share one preference file. This one wins the levels 0, 1 and 2, so its outcome
    // names level 2 but counts 3 levels won.
    const GameRun first = RunGame("--headless --autoplay --levels 3" + Shipped() + prefs, dir);
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    EXPECT_EQ(first.Outcome(), "won 3 (level 2, 3 levels won)");
    for (const char* solved : {"Autoplay: level 0 (Levels/Tutorial.json): RU", "Autoplay: level 1 (Levels/Level01.json): RU",
                               "Autoplay: level 2 (Levels/Level02.json): RUL"})
        EXPECT_TRUE(first.Logged(solved)) << solved << first.out;
    EXPECT_EQ(StoredProgress(dir / "p.json"), (Progress{2, 2, std::nullopt}));

    // With 2 stored as the last level, this run starts at index 3. Its outcome counts only its own
    // win, so it says 1 level, not 4.
    const GameRun second = RunGame("--headless --autoplay --levels 1" + Shipped() + prefs, dir);
    ASSERT_EQ(second.status, 0) << second.out << second.err;
    EXPECT_TRUE(second.Logged("PrefabLevelLoader: Loading Level03")) << second.out;
    EXPECT_EQ(second.Outcome(), "won 4 (level 3, 1 level won)");
    EXPECT_EQ(StoredProgress(dir / "p.json"), (Progress{3, 3, std::nullopt}));
}

TEST(ScriptedRuns, ARecordedAutoplayReplaysToTheSameOutcomeAndPreferences) {
    TempDir dir;
    const fs::path recording = dir / "run.jsonl";
    const GameRun recorded = RunGame("--headless --quiet --autoplay --levels 2" + Shipped() + " --record " +
                                     Quote(recording.string()) + " --prefs " + Quote((dir / "a.json").string()),
                                 dir);
    ASSERT_EQ(recorded.status, 0) << recorded.out << recorded.err;
    EXPECT_EQ(recorded.Outcome(), "won 3 (level 1, 2 levels won)");

    // No --autoplay here: the input comes from the recording. The replay gets its own preference
    // file, because with a.json it would start from the progress the recorded run had stored, and
    // the comparison below would be of a file with itself.
    const GameRun replayed = RunGame("--headless --quiet" + Shipped() + " --replay " + Quote(recording.string()) +
                                     " --prefs " + Quote((dir / "b.json").string()),
                                 dir);
    ASSERT_EQ(replayed.status, 0) << replayed.out << replayed.err;
    EXPECT_EQ(replayed.Outcome(), recorded.Outcome());
    EXPECT_EQ(StoredProgress(dir / "b.json"), StoredProgress(dir / "a.json"));
    // The comparison above would also hold if neither run had stored anything; the fixed values
    // rule that out.
    EXPECT_EQ(StoredProgress(dir / "b.json"), (Progress{1, 1, std::nullopt}));
}

// The disk filled while the run wrote its recording: the replay plays what
// is whole, says the last line was cut, and plays past the last event.
TEST(ScriptedRuns, ARecordingCutMidLineReplaysWhatIsWhole) {
    TempDir dir;
    const fs::path recording = dir / "run.jsonl";
    const GameRun recorded = RunGame("--headless --quiet --autoplay --levels 1" + Shipped() + " --record " +
                                     Quote(recording.string()) + " --prefs " + Quote((dir / "a.json").string()),
                                 dir);
    ASSERT_EQ(recorded.status, 0) << recorded.out << recorded.err;
    std::string text = TempDir::ReadFile(recording);
    // The arithmetic below relies on the final newline.
    ASSERT_TRUE(text.ends_with("}\n"));
    // Starts the search before the final newline, to find the one that ends the line before. In
    // "{a}\n{b}\n", 8 bytes long, the search from 6 finds 3, so the last line starts at 4.
    const std::size_t lastLine = text.rfind('\n', text.size() - 2) + 1;
    // Counted before the cut, while each line still has its newline, so it equals the last line's
    // number counted from 1, which the warning names.
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    text.resize(lastLine + 4);  // the end line, cut after four bytes
    TempDir::WriteFile(recording, text);

    // Runs without --quiet, since the warning is looked for in its log.
    const GameRun replayed = RunGame("--headless" + Shipped() + " --replay " + Quote(recording.string()) + " --prefs " +
                                         Quote((dir / "b.json").string()),
                                     dir);
    ASSERT_EQ(replayed.status, 0) << replayed.out << replayed.err;
    EXPECT_TRUE(replayed.Logged("[warning] numbercubes: " + recording.string() + ":" + std::to_string(lines) +
                                ": the last line is cut short (the recording stopped mid-line); it is left out"))
        << replayed.out;
    EXPECT_EQ(replayed.Outcome(), recorded.Outcome());
    EXPECT_EQ(StoredProgress(dir / "b.json"), StoredProgress(dir / "a.json"));
}

// A window (SDL's offscreen driver; GL programs run without the leak check)
// plays the same way, and its recording, with its real frame durations and
// its window's screen, replays headless and windowed to the same end.
TEST(ScriptedRuns, AWindowedAutoplayRecordsAndReplaysHeadlessOrWindowed) {
    TempDir dir;
    // The variables in front apply to this one command, which works because popen hands the text
    // to a shell.
    const std::string window = "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 " + std::string(NC_APP_BINARY);
    const fs::path recording = dir / "run.jsonl";
    // Does what RunGame does for a program chosen by the caller. RunGame puts the bare binary
    // first, which leaves no place for the variables in front of it.
    auto run = [&](const std::string& program, const std::string& arguments) {
        const fs::path err = dir / "stderr.txt";
        FILE* pipe = popen((program + " --quiet" + Shipped() + " " + arguments + " 2>" + Quote(err.string())).c_str(), "r");
        std::string out;
        char buffer[4096];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        const int status = pclose(pipe);
        return GameRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, TempDir::ReadFile(err)};
    };
    // The size given here is looked for in the recording below. The replays are given none.
    const GameRun recorded = run(window, "--size 270x480 --autoplay --levels 1 --record " + Quote(recording.string()) +
                                             " --prefs " + Quote((dir / "a.json").string()));
    ASSERT_EQ(recorded.status, 0) << recorded.out << recorded.err;
    EXPECT_EQ(recorded.Outcome(), "won 3 (level 0, 1 level won)");
    const std::string text = TempDir::ReadFile(recording);
    EXPECT_NE(text.find("\"screen\":[270,480,"), std::string::npos) << "the window's screen";
    EXPECT_NE(text.find("\"dt\":"), std::string::npos) << "its frame durations";

    for (const std::string& program : {std::string(NC_APP_BINARY) + " --headless", window}) {
        SCOPED_TRACE(program);
        const GameRun replayed =
            run(program, "--replay " + Quote(recording.string()) + " --prefs " + Quote((dir / "b.json").string()));
        ASSERT_EQ(replayed.status, 0) << replayed.out << replayed.err;
        EXPECT_EQ(replayed.Outcome(), recorded.Outcome());
        EXPECT_EQ(StoredProgress(dir / "b.json"), StoredProgress(dir / "a.json"));
        // The second replay must also start without stored progress, as the recorded run did.
        fs::remove(dir / "b.json");
    }
}

// The sample level: right and down then left and up win; down then right
// meets the +4 with a 1.
TEST(ScriptedRuns, MovesEndWonLostOrPlaying) {
    TempDir dir;
    const std::string assets = " --assets " + Quote(testing_support::ShippedAssetsWithSampleLevel(dir.Path()).string());
    struct Case {
        const char* moves;
        int status;
        const char* outcome;
        const char* logged;
    };
    // An exit status of 0 covers both a won level and one still going on, and 3 a lost one, so
    // only the outcome line tells the first two apart. "rdlur" shows that small letters work too,
    // and that the level is decided by the fourth of its five moves, leaving 1.
    const Case cases[] = {
        {"RDLU", 0, "won 8 (level 0, 1 level won)", "MoveScript: the success panel is shown"},
        {"rdlur", 0, "won 8 (level 0, 1 level won)", "MoveScript: the level was decided with 1 moves left"},
        {"DR", 3, "lost 1 (level 0, 0 levels won)", "MoveScript: the fail panel is shown"},
        {"R", 0, "playing 6 (level 0, 0 levels won)", "MoveScript: every move is played; the level goes on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        // Each case has its own preference file, named after its moves, so that a win does not
        // carry over into the next case.
        const GameRun run = RunGame(std::string("--headless --moves ") + c.moves + assets + " --prefs " +
                                    Quote((dir / (std::string(c.moves) + ".json")).string()),
                                dir);
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        EXPECT_EQ(run.Outcome(), c.outcome);
        EXPECT_TRUE(run.Logged(c.logged)) << run.out;
    }
}

TEST(ScriptedRuns, HeadlessRunsLogToStandardOutput) {
    TempDir dir;
    // Three frames end the run long before the splash is over, so the outcome line has to cope
    // with there being no level.
    const GameRun run = RunGame("--headless --frames 3" + Shipped() + " --prefs " + Quote((dir / "p.json").string()), dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.Logged("[info] numbercubes: loading the first scene, Scenes/Splash")) << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.Outcome(), "playing - (no level, 0 levels won)") << "the splash is still up";
}

TEST(ScriptedRuns, BadScriptsAndRecordingsAreRefused) {
    TempDir dir;
    const std::string prefs = " --prefs " + Quote((dir / "p.json").string());
    const GameRun badMoves = RunGame("--headless --moves RUX" + prefs, dir);
    // Status 2 means the command line itself was refused. Status 1, below, means the options were
    // well formed but what they name could not be used.
    EXPECT_EQ(badMoves.status, 2);
    EXPECT_NE(badMoves.err.find("expected letters R, L, U, D, got 'X' in 'RUX'"), std::string::npos) << badMoves.err;

    const GameRun badLevel = RunGame("--headless --level 999 --moves R" + Shipped() + prefs, dir);
    EXPECT_EQ(badLevel.status, 1);
    // The message is compared only up to the number of levels, which changes with the shipped
    // assets.
    EXPECT_NE(badLevel.err.find("numbercubes: --level 999: the level database has "), std::string::npos) << badLevel.err;

    // A header line without its seed: the error has to name the file, the line and the missing
    // key.
    TempDir::WriteFile(dir / "bad.jsonl", "{\"numbercubes-input\": 1}\n");
    const GameRun badRecording = RunGame("--headless --replay " + Quote((dir / "bad.jsonl").string()) + prefs, dir);
    EXPECT_EQ(badRecording.status, 1);
    EXPECT_NE(badRecording.err.find("bad.jsonl:1: 'seed' is missing"), std::string::npos) << badRecording.err;

    // The recording is the same bad one as above, which alone gives status 1. Getting 2 shows that
    // the clash of options is reported ahead of the recording's fault.
    for (const char* clash : {"--autoplay", "--moves R", "--seed 3", "--record x.jsonl"}) {
        const GameRun run =
            RunGame("--headless --replay " + Quote((dir / "bad.jsonl").string()) + " " + clash + prefs, dir);
        EXPECT_EQ(run.status, 2) << clash << run.err;
    }
    EXPECT_EQ(RunGame("--headless --autoplay --moves R" + prefs, dir).status, 2);
}

}  // namespace
