/*
 * Turns swipes and taps into pointer events kept in one queue, which Step hands to the input
 * system in order, so a later gesture waits for earlier ones.
 */
#include "finger.h"

#include <algorithm>

namespace app {

void Finger::Swipe(host::Vec2 from, host::Vec2 direction, float length, int dragFrames) {
    dragFrames = std::max(dragFrames, 1);
    pending_.push_back({host::PointerEventType::Press, pointerId_, from});
    // A length of 100 over 4 frames gives moves at 25, 50, 75 and 100, then the release at 100.
    for (int step = 1; step <= dragFrames; ++step) {
        const float part = static_cast<float>(step) / static_cast<float>(dragFrames);
        pending_.push_back({host::PointerEventType::Move, pointerId_, from + direction * (length * part)});
    }
    pending_.push_back({host::PointerEventType::Release, pointerId_, from + direction * length});
}

void Finger::Tap(host::Vec2 at) {
    pending_.push_back({host::PointerEventType::Press, pointerId_, at});
    pending_.push_back({host::PointerEventType::Release, pointerId_, at});
}

void Finger::Step() {
    if (pending_.empty()) return;
    input_.QueueEvent(pending_.front());
    pending_.pop_front();
}

}  // namespace app
