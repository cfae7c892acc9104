#pragma once

#include "platform/input/swipe_gesture.h"
#include "platform/sdl/pointer_input.h"

struct SDL_KeyboardEvent;

namespace platform::sdl {

// Arrow keys and WASD swipe on the desktop. A key does not move anything
// itself: it plays a finger's gesture (platform::input::SwipeGesture).
class KeyboardSwipe : public input::SwipeGesture {
public:
    KeyboardSwipe() : SwipeGesture(kKeyboardSwipePointerId) {}

    // True when the key is a swipe key; its press (not a repeat) is queued.
    bool HandleKey(const SDL_KeyboardEvent& key);
};

}  // namespace platform::sdl
