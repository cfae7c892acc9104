#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace host {
class FrameRenderer;
class Host;
}  // namespace host

namespace platform::sdl {

class Window;

struct LoopSettings {
    int frames = -1;  // -1: until the window closes
    // When set, the last frame is saved here as PNG however the run ends (its
    // frame count, keepRunning, or the user closing it: then one more frame
    // is drawn for it).
    std::filesystem::path screenshot;
    // Asked after each frame; false makes it the last (a signal, the game's end).
    std::function<bool()> keepRunning;
    // The seconds each frame runs, given the real time it measured (a replay
    // gives its recorded ones); unset: the measured time.
    std::function<float(float measured)> frameDuration;
    // Drops the user's pointers and swipe keys (a replay's events are its
    // recording's alone); closing and Escape still end the run.
    bool ignoreUserInput = false;
};

struct LoopOutcome {
    int framesRun = 0;
    bool closedByUser = false;  // window closed, Escape or the back key
    std::string screenshotProblem;  // why the screenshot asked for was not saved; empty when it was
};

// The desktop (and phone) main loop: each frame it takes the window's
// events (pointers, swipe keys, focus, quit), keeps the host's screen at the
// drawable size and the display's density, runs one host frame of the real
// time elapsed (the renderer draws in it), presents it, and paces itself to
// the host's target frame rate. Losing focus or going to the background
// lifts held pointers and commits the preference store; so does the end of
// the run. Throws std::runtime_error when the screenshot cannot be saved.
LoopOutcome RunGameLoop(host::Host& host, Window& window, host::FrameRenderer& renderer, const LoopSettings& settings);

}  // namespace platform::sdl
