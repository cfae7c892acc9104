#pragma once

// numbercubes-levels: proves levels winnable with the game's own code. Each
// level file is read by the host's asset reader (with the game's board
// importer), its board handed to the game's solver, and one line printed per
// level: the shortest winning swipes as letters, or why it cannot be won.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "game/levels/level_solver.h"
#include "tutorial_order.h"

namespace NumberCubes::Tools {

// Exit statuses.
inline constexpr int kAllWinnable = 0;
inline constexpr int kBadLevelFile = 1;  // a file could not be read (takes precedence)
inline constexpr int kBadCommandLine = 2;
inline constexpr int kNotWinnable = 3;  // some level cannot be won, or the search gave up

struct CheckerOptions {
    std::filesystem::path assets;     // empty: the folder next to the program
    std::vector<std::string> files;   // empty: every level of the shipped database
    SolveLimits limits;
    bool table = false;   // a Markdown table instead of one line per level
    bool rising = false;  // also fail when operators or solution lengths fall along the list
};

// One level checked. A level whose template holds a TutorialGamePlayState is
// a tutorial: besides being winnable, its second watched cube must never be
// eaten while the first is still on the board.
struct LevelReport {
    std::string path;                   // relative to the asset folder
    std::string name;                   // the level's root object
    std::string levelType;              // from the database; empty for files given by hand
    std::optional<std::string> error;   // the file could not be read
    SolveResult solve;
    // Levels with a tutorial state: the cells of its two watched cubes, and
    // whether the board lets them be eaten only in that order.
    std::vector<BoardCellAt> watched;
    std::optional<TutorialOrder> tutorialOrder;

    // Winnable, and a tutorial's watched cubes eaten in order only.
    bool Passes() const;
};

// Reads and solves the levels; throws host::AssetError when the asset folder
// or the database cannot be read (a single file's faults go in its report).
std::vector<LevelReport> CheckLevels(const CheckerOptions& options, const std::filesystem::path& programFolder);

// The whole program: parses the arguments, prints the lines (or the table)
// to `out` and the faults to `err`, and returns the exit status.
int RunLevelChecker(const std::vector<std::string>& arguments, const std::filesystem::path& programFolder,
                    std::ostream& out, std::ostream& err);

}  // namespace NumberCubes::Tools
