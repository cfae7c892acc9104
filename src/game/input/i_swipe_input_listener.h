#pragma once

#include "host/math.h"

namespace NumberCubes {

// Receives swipes: one of (1, 0), (-1, 0), (0, 1), (0, -1) in play.
class ISwipeInputListener {
public:
    virtual void OnSwipe(host::Vec2 swipeDirection) = 0;

protected:
    ~ISwipeInputListener() = default;
};

}  // namespace NumberCubes
