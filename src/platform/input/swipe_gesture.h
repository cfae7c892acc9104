#pragma once

#include <deque>

#include "host/math.h"

namespace host {
class InputSystem;
}

namespace platform::input {

// Plays a finger's swipe into the host's pointer events, for keys that
// swipe (arrow keys and WASD, on the desktop and in the browser): a press at
// the screen's centre, drags along the direction over a few frames and a
// release, so the game's own swipe handling decides what it is.
class SwipeGesture {
public:
    // Frames one gesture takes: the press, the drags, the release.
    static constexpr int kDragSteps = 3;
    static constexpr int kFramesPerSwipe = kDragSteps + 2;
    // Gestures queued while one plays wait their turn, up to this many.
    static constexpr std::size_t kMaxWaiting = 3;

    // `pointerId`: the host pointer the gestures play as.
    explicit SwipeGesture(int pointerId) : pointerId_(pointerId) {}

    // Queues a gesture along a unit direction (screen axes, y up).
    void Queue(host::Vec2 direction);

    // Once per frame, before the host runs it: queues this frame's part of
    // the gesture being played, for a screen of this size and density (0:
    // unknown).
    void Step(host::InputSystem& input, host::Vec2 screenSize, float dpi);

    bool Playing() const { return step_ >= 0; }
    std::size_t Waiting() const { return waiting_.size(); }

    // How far a gesture drags: a fifth of the screen's shorter side, and at
    // least half an inch when the density is known.
    static float DragLength(host::Vec2 screenSize, float dpi);

private:
    int pointerId_;
    std::deque<host::Vec2> waiting_;
    host::Vec2 direction_{0.0f};
    host::Vec2 start_{0.0f};
    float length_ = 0.0f;
    int step_ = -1;  // -1: no gesture playing
};

}  // namespace platform::input
