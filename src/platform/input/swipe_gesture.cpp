/*
 * Plays queued swipes one at a time, with one pointer call per Step: step 0 presses, 1 to 3 drag
 * and 4 releases, after which the next Step may start another.
 */
#include "platform/input/swipe_gesture.h"

#include <algorithm>

#include "host/input/input_system.h"

namespace platform::input {

void SwipeGesture::Queue(host::Vec2 direction) {
    // With three already waiting, a further swipe is dropped.
    if (waiting_.size() < kMaxWaiting) waiting_.push_back(direction);
}

float SwipeGesture::DragLength(host::Vec2 screenSize, float dpi) {
    const float fromScreen = std::min(screenSize.x, screenSize.y) * 0.2f;
    return dpi > 0.0f ? std::max(fromScreen, dpi * 0.5f) : fromScreen;
}

void SwipeGesture::Step(host::InputSystem& input, host::Vec2 screenSize, float dpi) {
    if (step_ < 0) {
        if (waiting_.empty()) return;
        direction_ = waiting_.front();
        waiting_.pop_front();
        // Start and length are fixed here, so a resize midway does not bend the gesture.
        start_ = screenSize * 0.5f;
        length_ = DragLength(screenSize, dpi);
        step_ = 0;
    }
    if (step_ == 0) {
        input.PressPointer(pointerId_, start_);
    } else if (step_ <= kDragSteps) {
        const float part = static_cast<float>(step_) / static_cast<float>(kDragSteps);
        input.MovePointer(pointerId_, start_ + direction_ * (length_ * part));
    } else {
        input.ReleasePointer(pointerId_, start_ + direction_ * length_);
        step_ = -1;
        return;
    }
    ++step_;
}

}  // namespace platform::input
