/*
 * Picks the axis with the larger travel in inches, tests that travel against the threshold and
 * returns the axis with the sign of the raw movement. At 100 dots per inch and a threshold of 0.2,
 * a move of (-30, 10) gives (-1, 0).
 */
#include "game/input/swipe_detection.h"

#include <cmath>

namespace NumberCubes {

std::optional<host::Vec2> DetectSwipe(host::Vec2 pivot, host::Vec2 current, float dotsPerInch, float thresholdInInch) {
    const float dx = current.x - pivot.x;
    const float dy = current.y - pivot.y;
    const float ax = std::abs(dx / dotsPerInch);
    const float ay = std::abs(dy / dotsPerInch);

    const bool horizontal = ax > ay;
    const host::Vec2 axis = horizontal ? host::Vec2(1.0f, 0.0f) : host::Vec2(0.0f, 1.0f);
    const float main = horizontal ? dx : dy;
    const float amount = horizontal ? ax : ay;

    if (!(amount > thresholdInInch)) return std::nullopt;
    return axis * (main >= 0.0f ? 1.0f : -1.0f);
}

}  // namespace NumberCubes
