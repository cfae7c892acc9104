#pragma once

#include <optional>

#include "host/math.h"

namespace NumberCubes {

// The swipe test of one drag event: the distance from where the finger went
// down, in inches of screen, must exceed `thresholdInInch` along the main
// axis. Returns one of (1, 0), (-1, 0), (0, 1), (0, -1), or nothing yet.
// Ties between the axes go to the vertical one; a zero move along the main
// axis counts as positive. `dotsPerInch` must be positive (see
// Lumfield::Ostrel::Common::Input::UsableScreenDensity).
std::optional<host::Vec2> DetectSwipe(host::Vec2 pivot, host::Vec2 current, float dotsPerInch, float thresholdInInch);

}  // namespace NumberCubes
