#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct AppOptions {
    bool headless = false;
    int frames = -1;  // -1: run until closed
    float frameDuration = 1.0f / 60.0f;
    std::filesystem::path assets;
    std::filesystem::path preferences;
    std::optional<std::uint32_t> seed;
    std::optional<bool> development;
    bool quiet = false;
    // Windowed runs: the window's size in screen points (portrait by default),
    // a PNG of the last frame, and whether to end once the level is decided.
    int width = 540;
    int height = 960;
    std::filesystem::path screenshot;
    bool exitOnLevelEnd = false;
    // Scripted play, through the pointer path as a finger would swipe.
    bool autoplay = false;              // each level with the checker's moves, on through the success panel
    std::optional<std::string> moves;   // letters R, L, U, D on the first level, then one outcome line
    std::optional<int> level;           // the first level's database index
    std::optional<int> levels;          // exit 0 once this many levels are won
    std::filesystem::path record;       // write every pointer event to this file
    std::filesystem::path replay;       // play a recording's pointer events back
};

// "WxH" with whole numbers from 1 to 16384; nullopt otherwise.
std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text);

struct ParseResult {
    std::optional<AppOptions> options;  // set when the program should run
    int exitCode = 0;                   // otherwise: exit with this status
    std::string output;                 // usage or error text to print
};

// Exit status for a bad command line.
inline constexpr int kUsageExitCode = 2;
// Exit status of a run with --exit-on-level-end whose level was lost.
inline constexpr int kLevelLostExitCode = 3;

ParseResult ParseCommandLine(const std::vector<std::string>& arguments);

// Where preferences live when not given: $XDG_DATA_HOME or ~/.local/share.
std::filesystem::path DefaultPreferencesFile();

}  // namespace app
