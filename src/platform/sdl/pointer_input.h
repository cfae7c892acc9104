#pragma once

#include <cstdint>
#include <vector>

#include "host/math.h"
#include "platform/input/pointer_ids.h"

union SDL_Event;

namespace host {
class InputSystem;
}

namespace platform::sdl {

// The window's two sizes: screen points (what mouse events use) and
// drawable pixels (what the host's pointer positions use).
struct SurfaceSize {
    host::Vec2 window{1.0f};
    host::Vec2 drawable{1.0f};
};

// Pointer identities the desktop front end gives the host.
using input::kFirstFingerPointerId;
using input::kKeyboardSwipePointerId;
using input::kMousePointerId;

// Turns SDL's mouse and touch events into the host's pointer events: the
// left mouse button is one pointer, every finger is a pointer of its own,
// positions in drawable pixels with the origin at the bottom left.
class PointerInput {
public:
    explicit PointerInput(host::InputSystem& input) : input_(input) {}

    // True when the event was a pointer event (queued or deliberately dropped).
    bool Handle(const SDL_Event& event, const SurfaceSize& size);
    // Lifts every held pointer where it is (the window lost focus, the app
    // went to the background): no drag is left hanging.
    void ReleaseAll();

    std::size_t HeldFingerCount() const { return fingers_.size(); }
    bool MouseHeld() const { return mouseHeld_; }

private:
    struct Finger {
        std::int64_t id;
        int pointer;
        host::Vec2 position;
    };
    int FreeFingerPointer() const;
    Finger* FindFinger(std::int64_t id);

    host::InputSystem& input_;
    bool mouseHeld_ = false;
    host::Vec2 mousePosition_{0.0f};
    std::vector<Finger> fingers_;
};

// A mouse position (window points, origin top-left) in drawable pixels,
// origin bottom-left.
host::Vec2 MouseToPixels(int x, int y, const SurfaceSize& size);
// A finger position (0..1 of the window, origin top-left) likewise.
host::Vec2 FingerToPixels(float x, float y, const SurfaceSize& size);

}  // namespace platform::sdl
