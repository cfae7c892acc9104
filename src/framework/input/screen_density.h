#pragma once

namespace Lumfield::Ostrel::Common::Input {

// Density assumed when the screen cannot tell its own: 160 dots per inch, the
// baseline density phones describe their screens against. Desktop windows
// under a virtual display, for one, report no density at all.
inline constexpr float kFallbackScreenDensity = 160.0f;

// The reported density when it is usable (positive and finite), else the
// fallback; swipe lengths in inches divide by it.
inline float UsableScreenDensity(float reported) {
    return reported > 0.0f && reported <= 3.4e38f ? reported : kFallbackScreenDensity;
}

}  // namespace Lumfield::Ostrel::Common::Input
