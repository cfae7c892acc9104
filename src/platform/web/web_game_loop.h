#pragma once

#include <functional>

namespace host {
class FrameRenderer;
class Host;
}  // namespace host

namespace platform::web {

class BrowserStorage;
class WebCanvas;

struct WebLoopSettings {
    // Asked after each frame; false makes it the last (the game's end).
    std::function<bool()> keepRunning;
    // The seconds each frame runs, given the real time it measured.
    std::function<float(float measured)> frameDuration;
    // Called once after the last frame.
    std::function<void()> finished;
};

// The browser's main loop: one host frame per requestAnimationFrame, of the
// real time elapsed (clamped by the host), with the canvas kept at its CSS
// size times the pixel ratio and the host's screen and density following
// it. Touches, the mouse and swipe keys become pointer events. A hidden
// page (visibilitychange, pagehide) lifts held pointers, commits the
// preference store and syncs it to the browser's storage, as focus loss
// does on the desktop; so does each frame whose commit replaced the file.
// Returns at once: the browser calls the frames. Everything passed must
// outlive the loop (the program keeps them for the page's life).
void StartGameLoop(host::Host& host, WebCanvas& canvas, host::FrameRenderer& renderer, BrowserStorage& storage,
                   WebLoopSettings settings);

}  // namespace platform::web
