#pragma once

#include "host/math.h"

namespace host {

// Linear RGBA, each channel 0..1 (r, g, b, a also name the vector's fields).
using Color = Vec4;

namespace colors {
inline constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color kClear{0.0f, 0.0f, 0.0f, 0.0f};
}  // namespace colors

}  // namespace host
