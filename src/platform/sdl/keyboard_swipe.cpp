/*
 * Turns key presses into pointer gestures, one at a time. HandleKey only fills a bounded queue;
 * Step takes the oldest direction and sends one pointer event per call until the release.
 */
#include "platform/sdl/keyboard_swipe.h"

#include <algorithm>

#include <SDL.h>

#include "host/input/input_system.h"
#include "platform/sdl/pointer_input.h"

namespace platform::sdl {

bool KeyboardSwipe::HandleKey(const SDL_KeyboardEvent& key) {
    host::Vec2 direction(0.0f);
    // Scan codes: WASD by their place on the keyboard, whatever its layout.
    switch (key.keysym.scancode) {
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_W: direction = {0.0f, 1.0f}; break;
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_S: direction = {0.0f, -1.0f}; break;
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_A: direction = {-1.0f, 0.0f}; break;
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_D: direction = {1.0f, 0.0f}; break;
        default: return false;
    }
    // Key releases and repeats are still reported as handled, though they queue nothing.
    if (key.type == SDL_KEYDOWN && !key.repeat) Queue(direction);
    return true;
}

void KeyboardSwipe::Queue(host::Vec2 direction) {
    // A press that finds the queue full is dropped.
    if (waiting_.size() < kMaxWaiting) waiting_.push_back(direction);
}

float KeyboardSwipe::DragLength(host::Vec2 screenSize, float dpi) {
    const float fromScreen = std::min(screenSize.x, screenSize.y) * 0.2f;
    // A shorter side of 1080 gives 216 pixels; at 500 dpi, half an inch is 250 and wins.
    return dpi > 0.0f ? std::max(fromScreen, dpi * 0.5f) : fromScreen;
}

void KeyboardSwipe::Step(host::InputSystem& input, host::Vec2 screenSize, float dpi) {
    if (step_ < 0) {
        if (waiting_.empty()) return;
        direction_ = waiting_.front();
        waiting_.pop_front();
        // Start and length are fixed for the whole gesture, so a resize midway does not bend it.
        start_ = screenSize * 0.5f;
        length_ = DragLength(screenSize, dpi);
        step_ = 0;
    }
    if (step_ == 0) {
        input.PressPointer(kKeyboardSwipePointerId, start_);
    } else if (step_ <= kDragSteps) {
        // The parts are 1/3, 2/3 and 1, so the last drag already reaches the release point.
        const float part = static_cast<float>(step_) / static_cast<float>(kDragSteps);
        input.MovePointer(kKeyboardSwipePointerId, start_ + direction_ * (length_ * part));
    } else {
        input.ReleasePointer(kKeyboardSwipePointerId, start_ + direction_ * length_);
        step_ = -1;
        // Returning here skips the increment, which would turn -1 into 0 and replay the gesture.
        return;
    }
    ++step_;
}

}  // namespace platform::sdl
