#pragma once

#include <string>

namespace platform::web {

// The page's query string ("?level=3&moves=RRUL", or empty).
std::string PageQuery();

// Shows a problem on the page in words, over the canvas, and logs it to the
// console.
void ShowProblem(const std::string& text);

// Sets window.ncState to the JSON object `json` (the game's state for
// scripts and tests).
void SetPageState(const std::string& json);

// Tells the page the run has ended (a script's outcome is printed): sets
// window.ncExitStatus, which tests wait for.
void ReportFinished(int exitStatus);

}  // namespace platform::web
