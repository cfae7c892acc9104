// The numbercubes program, run as a user would run it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app_options.h"
#include "support/temp_dir.h"

namespace {

// What a run left behind: its exit code, or -1 when the command did not exit normally, and its
// standard output and error in one string.
struct RunResult {
    int status;
    std::string output;
};

// The command goes through the shell, which splits `arguments` at spaces. `environment` is pasted
// straight before the program's path, so it must end in a space; it may hold whole commands as
// well as assignments, as the file size limit below does.
RunResult RunGame(const std::string& arguments, const std::string& environment = {}) {
    const std::string command = environment + std::string(NC_APP_BINARY) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    // The pipe is read to its end first: pclose waits for the child, and a child blocked on a full
    // pipe would never end.
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(CommandLine, HeadlessRunOfNFramesExitsZero) {
    testing_support::TempDir dir;
    // The preferences go into a fresh folder, so stored progress neither affects the run nor is
    // changed by it.
    const RunResult result = RunGame("--headless --frames 30 --quiet --prefs " + (dir / "p.json").string());
    EXPECT_EQ(result.status, 0) << result.output;
}

// Start-up reads the module registry before anything else: a faulty or
// missing one ends the program with status 1 and says why, headless or with
// a window (whose start runs beside the window's making).
TEST(CommandLine, ABrokenAssetFolderEndsStartUpWithStatusOne) {
    struct Case {
        const char* name;
        const char* registry;  // Resources/ModuleRegistry.json, or nullptr for none
        const char* message;
    };
    // Each message is looked for as a part of the output. The broken registry is 39 characters
    // long, so its error is at column 40, just past the end, where the array should have gone on.
    const Case cases[] = {
        {"broken registry", R"({"kind": "ModuleRegistry", "modules": [)",
         "numbercubes: start-up failed: Resources/ModuleRegistry.json:1:40: invalid JSON"},
        {"module file missing", R"({"kind": "ModuleRegistry", "modules": ["Modules/Gone"]})",
         "numbercubes: start-up failed: Resources/ModuleRegistry.json: field 'modules[0]'"},
        {"no registry", nullptr,
         "numbercubes: start-up failed: No instances of ModuleRegistry found! Make sure an instance exists under the "
         "root of a Resources folder."},
    };
    // The offscreen driver lets the windowed runs work on a machine without a display.
    const std::string windowed = "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 ";
    for (const Case& c : cases) {
        for (const bool headless : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (headless ? ", headless" : ", windowed"));
            // A new folder for each run: a registry left by an earlier case would hide the case
            // that has none.
            testing_support::TempDir dir;
            std::filesystem::create_directories(dir / "assets/Resources");
            if (c.registry)
                testing_support::TempDir::WriteFile(dir / "assets/Resources/ModuleRegistry.json", c.registry);
            const RunResult result = RunGame(std::string(headless ? "--headless " : "--size 90x160 ") +
                                                 "--frames 5 --quiet --assets " + (dir / "assets").string() +
                                                 " --prefs " + (dir / "p.json").string(),
                                             headless ? "" : windowed);
            EXPECT_EQ(result.status, 1) << result.output;
            EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
        }
    }
}

// No window can be made: the run says why and how to play without one, once
// the game's start beside it has ended.
TEST(CommandLine, AWindowThatCannotBeMadeEndsTheRunWithStatusOne) {
    testing_support::TempDir dir;
    // SDL knows no driver of this name, so its video start fails on any machine, with or without a
    // display.
    const RunResult result = RunGame("--size 90x160 --frames 3 --quiet --prefs " + (dir / "p.json").string(),
                                     "SDL_VIDEODRIVER=no-such-driver ASAN_OPTIONS=detect_leaks=0 ");
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find("numbercubes: cannot start the video system"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("(use --headless to run without a window)"), std::string::npos) << result.output;
}

TEST(CommandLine, AnUnknownOptionPrintsTheUsageAndExitsTwo) {
    const RunResult result = RunGame("--no-such-option");
    // The number itself is compared here. The parsing tests use app::kUsageExitCode and would
    // still pass if that constant changed.
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.output.find("Usage: numbercubes"), std::string::npos) << result.output;
}

// --version prints the program's name and the project's version, and the
// program does not start.
TEST(CommandLine, VersionPrintsTheVersionAndExitsZero) {
    testing_support::TempDir dir;
    const RunResult result = RunGame("--version --prefs " + (dir / "p.json").string());
    EXPECT_EQ(result.status, 0) << result.output;
    // Equality rather than a search: one extra line, even on standard error, fails the test.
    EXPECT_EQ(result.output, std::string("numbercubes ") + NC_PROJECT_VERSION + "\n");
    // The path was given, yet no preference file appeared: the sign that the game did not start.
    EXPECT_FALSE(std::filesystem::exists(dir / "p.json"));
    // Exit code 0 without options means the request is already answered; a usage error also has no
    // options, but kUsageExitCode.
    EXPECT_EQ(app::ParseCommandLine({"--headless", "--version"}).exitCode, 0);
    EXPECT_FALSE(app::ParseCommandLine({"--version"}).options);
}

TEST(CommandLine, OptionsParse) {
    const auto parsed = app::ParseCommandLine(
        {"--headless", "--frames", "5", "--frame-duration", "0.02", "--seed", "9", "--release"});
    ASSERT_TRUE(parsed.options);
    EXPECT_TRUE(parsed.options->headless);
    EXPECT_EQ(parsed.options->frames, 5);
    EXPECT_FLOAT_EQ(parsed.options->frameDuration, 0.02f);
    EXPECT_EQ(parsed.options->seed, 9u);
    EXPECT_EQ(parsed.options->development, false);
    // -3 reads well as a number, so it is the range check that refuses it.
    EXPECT_EQ(app::ParseCommandLine({"--frames", "-3"}).exitCode, app::kUsageExitCode);
}

// A frame duration is checked as the float it is kept in.
TEST(CommandLine, AFrameDurationMustBePositiveAndFiniteAsAFloat) {
    // Two of these are good doubles and fail only as floats: 1e39 is past the largest float, about
    // 3.4e38, and becomes infinity, while 1e-50 is below the smallest one, about 1.4e-45, and
    // becomes 0.
    for (const char* refused : {"0", "-1", "inf", "nan", "-nan", "1e39", "1e-50", "abc"}) {
        SCOPED_TRACE(refused);
        const auto parsed = app::ParseCommandLine({"--headless", "--frame-duration", refused});
        EXPECT_FALSE(parsed.options);
        EXPECT_EQ(parsed.exitCode, app::kUsageExitCode);
        EXPECT_NE(parsed.output.find("--frame-duration"), std::string::npos) << parsed.output;
    }
    // 3e38 is just under the largest float, and 1e-30 is tiny but still above zero once it is a
    // float.
    for (const char* accepted : {"0.5", "1e-30", "3e38"}) {
        SCOPED_TRACE(accepted);
        const auto parsed = app::ParseCommandLine({"--frame-duration", accepted});
        ASSERT_TRUE(parsed.options) << parsed.output;
        EXPECT_GT(parsed.options->frameDuration, 0.0f);
    }
}

TEST(CommandLine, WindowOptionsParseAndBadOnesAreUsageErrors) {
    const auto parsed = app::ParseCommandLine({"--size", "720x1280", "--frames", "3", "--screenshot", "shot.png",
                                               "--exit-on-level-end"});
    ASSERT_TRUE(parsed.options) << parsed.output;
    EXPECT_EQ(parsed.options->width, 720);
    EXPECT_EQ(parsed.options->height, 1280);
    EXPECT_EQ(parsed.options->screenshot, "shot.png");
    EXPECT_TRUE(parsed.options->exitOnLevelEnd);
    EXPECT_EQ(app::ParseCommandLine({}).options->width, 540) << "portrait by default";
    // The sizes fail in different ways: a zero side, a missing height, a side too large, a letter
    // among the digits, a negative side and a third part. The screenshot cases are well formed one
    // by one and fail only in combination.
    const std::vector<std::vector<std::string>> bad = {
        {"--size", "0x5"},         {"--size", "540"},      {"--size", "99999x10"},
        {"--size", "ax960"},       {"--size", "540x-9"},   {"--size", "540x960x2"},
        {"--screenshot", "a.png"},                                  // needs --frames
        {"--headless", "--frames", "3", "--screenshot", "a.png"},  // nothing is drawn headless
    };
    for (const auto& arguments : bad) {
        const auto result = app::ParseCommandLine(arguments);
        EXPECT_FALSE(result.options) << arguments.back();
        EXPECT_EQ(result.exitCode, app::kUsageExitCode) << arguments.back();
    }
}

// Usage errors quote a bad argument shortly, whatever its length, and name
// bounds in words rather than in the digits of the largest double.
TEST(CommandLine, UsageErrorsStayShort) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The one wrong letter follows 65000 good ones, so it is letter 65001 of 65000 + 1 + 65000 =
    // 130001, the numbers the message below must name.
    const std::string longMoves = std::string(65000, 'R') + "X" + std::string(65000, 'L');
    const Case cases[] = {
        {{"--frames", "-1"}, "--frames: -1 must be at least 0"},
        {{"--level", "-3"}, "--level: -3 must be at least 0"},
        {{"--levels", "0"}, "--levels: 0 must be more than 0"},
        {{"--frame-duration", "-0.5"}, "--frame-duration: -0.5 must be more than 0"},
        {{"--moves", "RUX"}, "expected letters R, L, U, D, got 'X' in 'RUX'"},
        {{"--moves", longMoves}, "expected letters R, L, U, D, got 'X' at letter 65001 of 130001, in '..."},
        {{"--size", std::string(100000, '9') + "x9"}, "expected WxH, for example 540x960, got '9999"},
    };
    for (const Case& c : cases) {
        const auto result = app::ParseCommandLine(c.arguments);
        EXPECT_FALSE(result.options) << c.message;
        // The message is expected on the first line, whatever follows it. Without a newline, find
        // gives npos and substr takes the whole output.
        const std::string firstLine = result.output.substr(0, result.output.find('\n'));
        EXPECT_NE(firstLine.find(c.message), std::string::npos) << firstLine.substr(0, 400);
        // The longest argument here has 130001 characters, so a message that quoted it whole would
        // break this bound at once. The texts printed on failure are cut to 400 characters for the
        // same reason.
        EXPECT_LT(firstLine.size(), 200u) << firstLine.substr(0, 400);
    }
}

// A windowed run with SDL's offscreen driver (GL programs run without the
// leak check: Mesa's driver keeps allocations past its unloading).
TEST(CommandLine, AWindowedRunSavesItsLastFrameOrSaysWhyItCannot) {
    testing_support::TempDir dir;
    const std::string env = "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 ";
    // Begins with a space because it is appended right after the screenshot's path.
    const std::string common = " --quiet --size 90x160 --frames 3 --prefs " + (dir / "p.json").string();
    RunResult result = RunGame("--screenshot " + (dir / "shot.png").string() + common, env);
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "shot.png"));
    // The folder `missing` is never made, so the file cannot be opened, although the run itself
    // goes as before.
    result = RunGame("--screenshot " + (dir / "missing/shot.png").string() + common, env);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("numbercubes: cannot write the screenshot " + (dir / "missing/shot.png").string()),
              std::string::npos)
        << result.output;
}

// Every write of the PNG is checked: a full device or a file size limit fails
// the run, and no cut file is left behind.
TEST(CommandLine, AScreenshotThatCannotBeWrittenWholeFailsTheRun) {
    testing_support::TempDir dir;
    const std::string env = "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 ";
    // A much smaller frame might compress to a PNG that fits under the file size limit below, and
    // that run would then succeed.
    const std::string common = " --quiet --size 270x480 --frames 3 --prefs " + (dir / "p.json").string();
    // /dev/full opens like any file and refuses the data with ENOSPC, so only a run that checks
    // its writes can notice.
    RunResult result = RunGame("--screenshot /dev/full" + common, env);
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find("numbercubes: cannot write the screenshot /dev/full: No space left on device"),
              std::string::npos)
        << result.output;
    // An error alone is not enough: the run must not report success as well.
    EXPECT_EQ(result.output.find("saved the screenshot"), std::string::npos) << result.output;
    // Removing the cut file by its path would delete the device node itself when the tests run as
    // root.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full")) << "a device is never removed";

    // A disk that fills part-way: files may grow to 1 KiB (the shell's unit), the PNG is larger.
    const std::filesystem::path shot = dir / "shot.png";
    // Passing the limit raises SIGXFSZ, which by default kills the process. Ignored in the shell,
    // it stays ignored in the program the shell starts, so the write fails with EFBIG instead and
    // the run can report it. The limit ends with this command's shell. `env` comes last because
    // its assignments must stand directly before the program.
    result = RunGame("--screenshot " + shot.string() + common, "trap '' XFSZ; ulimit -f 1; " + env);
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find("numbercubes: cannot write the screenshot " + shot.string() + ": File too large"),
              std::string::npos)
        << result.output;
    EXPECT_FALSE(std::filesystem::exists(shot)) << "the cut file is removed";
}

}  // namespace
