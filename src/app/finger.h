#pragma once

#include <deque>

#include "host/input/input_system.h"
#include "host/math.h"

namespace app {

// A finger on the screen, giving the host's input system what a front end
// would report for it: a press, drags over a few frames, a release. Each
// Step queues at most one event, to be routed in the next frame.
class Finger {
public:
    explicit Finger(host::InputSystem& input, int pointerId = 0) : input_(input), pointerId_(pointerId) {}

    // A swipe from `from`, `length` pixels along `direction` (a unit vector),
    // dragged evenly over `dragFrames` frames, then lifted where it ended.
    void Swipe(host::Vec2 from, host::Vec2 direction, float length, int dragFrames = 4);
    // A press, and its release at the same point one frame later.
    void Tap(host::Vec2 at);

    // Events still to give.
    bool Busy() const { return !pending_.empty(); }
    void Step();

private:
    host::InputSystem& input_;
    int pointerId_;
    std::deque<host::PointerEvent> pending_;
};

}  // namespace app
