#pragma once

#include <vector>

#include "host/math.h"
#include "platform/input/swipe_gesture.h"

namespace host {
class InputSystem;
}

namespace platform::web {

class WebCanvas;

// Turns the page's touch, mouse and key events into the host's pointer
// events, as the desktop does: every touch is a pointer of its own, the
// primary mouse button one pointer, and arrow keys and WASD play a swipe.
// Events arrive between frames; the host routes them in the next one. The
// touch handlers keep the browser from scrolling, zooming or making mouse
// events of the touches.
class BrowserInput {
public:
    BrowserInput(host::InputSystem& input, const WebCanvas& canvas);
    ~BrowserInput();
    BrowserInput(const BrowserInput&) = delete;
    BrowserInput& operator=(const BrowserInput&) = delete;

    // Once per frame, before the host runs it: the key swipe's part.
    void Step(float dpi);
    // Lifts every held pointer where it is (the page was hidden).
    void ReleaseAll();

    // Called by the event handlers. `css`: CSS pixels from the canvas's
    // top-left corner.
    enum class Phase { Down, Move, Up };
    void Touch(Phase phase, long identifier, host::Vec2 css);
    void Mouse(Phase phase, host::Vec2 css);
    // A key's DOM code ("ArrowUp", "KeyW"); true when it is a swipe key.
    bool Key(const char* code, bool repeat);

private:
    struct Finger {
        long id;
        int pointer;
        host::Vec2 position;
    };
    host::Vec2 ToPixels(host::Vec2 css) const;
    int FreeFingerPointer() const;

    host::InputSystem& input_;
    const WebCanvas& canvas_;
    std::vector<Finger> fingers_;
    bool mouseHeld_ = false;
    host::Vec2 mousePosition_{0.0f};
    input::SwipeGesture keys_;
};

}  // namespace platform::web
