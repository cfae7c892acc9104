#pragma once

#include "host/math.h"
#include "host/tweens/tween.h"

namespace host {
class Transform;
}

namespace NumberCubes {

// A swipe into a wall right in front of the cube moves nothing; the cube
// answers it with a bump instead: it squashes by kWallBumpDepth of a unit
// along the swipe and springs back, over kWallBumpDuration seconds (the jelly
// mesh wobbles with it). Only its scale changes, never its position, and it
// ends exactly at the scale it began with, also when completed early (a slide
// that starts before it is over completes it first).
inline constexpr float kWallBumpDepth = 0.2f;
inline constexpr float kWallBumpDuration = 0.16f;

// Starts the bump of `cube` towards a unit axis `direction`.
host::TweenHandle PlayWallBump(host::Transform& cube, host::Vec3 direction);

}  // namespace NumberCubes
