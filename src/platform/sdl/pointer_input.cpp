/*
 * Turns SDL mouse, wheel and finger events into calls on the host's input system while recording
 * which pointers are held. Handle converts a position to drawable pixels, compares the event with
 * that record, and reports a press, move or release. ReleaseAll lifts whatever the record still
 * holds, at its last position, and empties it, so releases that SDL delivers afterwards match
 * nothing and are dropped.
 */
#include "platform/sdl/pointer_input.h"

#include <algorithm>

#include <SDL.h>

#include "host/input/input_system.h"

namespace platform::sdl {

host::Vec2 MouseToPixels(int x, int y, const SurfaceSize& size) {
    // Each axis has its own scale: with a 400 x 300 window and an 800 x 600 drawable, mouse (100,
    // 50) becomes (200, 500). The max avoids a division by zero when the window reports no size.
    const host::Vec2 scale = size.drawable / glm::max(size.window, host::Vec2(1.0f));
    return {static_cast<float>(x) * scale.x, size.drawable.y - static_cast<float>(y) * scale.y};
}

host::Vec2 FingerToPixels(float x, float y, const SurfaceSize& size) {
    return {x * size.drawable.x, (1.0f - y) * size.drawable.y};
}

bool PointerInput::Handle(const SDL_Event& event, const SurfaceSize& size) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touch screens also report their touches as the mouse; the finger
            // events carry them already.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return true;
            mousePosition_ = MouseToPixels(event.button.x, event.button.y, size);
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // A second press, or a release after ReleaseAll has lifted the button, changes nothing
            // and is not reported.
            if (down == mouseHeld_) return true;
            mouseHeld_ = down;
            if (down) input_.PressPointer(kMousePointerId, mousePosition_);
            else input_.ReleasePointer(kMousePointerId, mousePosition_);
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return true;
            // SDL negates the deltas when the system scrolls in the flipped direction; this turns
            // them back.
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input_.Scroll(MouseToPixels(event.wheel.mouseX, event.wheel.mouseY, size),
                          host::Vec2(event.wheel.preciseX, event.wheel.preciseY) * flip);
            return true;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
            mousePosition_ = MouseToPixels(event.motion.x, event.motion.y, size);
            if (mouseHeld_) input_.MovePointer(kMousePointerId, mousePosition_);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;  // the mouse, reported again
            const host::Vec2 at = FingerToPixels(event.tfinger.x, event.tfinger.y, size);
            Finger* finger = FindFinger(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN) {
                // A second down for a finger already held counts as a move, so one finger never
                // takes two pointers.
                if (finger) {
                    finger->position = at;
                    input_.MovePointer(finger->pointer, at);
                } else {
                    fingers_.push_back({event.tfinger.fingerId, FreeFingerPointer(), at});
                    input_.PressPointer(fingers_.back().pointer, at);
                }
            } else if (finger) {
                finger->position = at;
                if (event.type == SDL_FINGERMOTION) {
                    input_.MovePointer(finger->pointer, at);
                } else {
                    // The release comes first because the erase invalidates the entry that finger
                    // points to.
                    input_.ReleasePointer(finger->pointer, at);
                    fingers_.erase(fingers_.begin() + (finger - fingers_.data()));
                }
            }
            return true;
        }
        default:
            return false;
    }
}

void PointerInput::ReleaseAll() {
    if (mouseHeld_) input_.ReleasePointer(kMousePointerId, mousePosition_);
    mouseHeld_ = false;
    for (const Finger& f : fingers_) input_.ReleasePointer(f.pointer, f.position);
    fingers_.clear();
}

// Returns the lowest id no held finger uses: with the first and third ids taken, it gives the
// second.
int PointerInput::FreeFingerPointer() const {
    for (int id = kFirstFingerPointerId;; ++id)
        if (std::none_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.pointer == id; }))
            return id;
}

// The result points into fingers_, so it is good only until an entry is added or removed.
PointerInput::Finger* PointerInput::FindFinger(std::int64_t id) {
    for (Finger& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

}  // namespace platform::sdl
