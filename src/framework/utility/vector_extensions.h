#pragma once

#include <limits>

#include "host/math.h"
#include "host/render/color.h"

namespace host {
class Image;
}

namespace Lumfield::Ostrel::Common::Utility {

namespace Extensions {

// Copies with one component replaced.
host::Vec3 WithX(host::Vec3 vector, float x);
host::Vec3 WithY(host::Vec3 vector, float y);
host::Vec3 WithZ(host::Vec3 vector, float z);
host::Vec2 WithX(host::Vec2 vector, float x);
host::Vec2 WithY(host::Vec2 vector, float y);

// The one component kept, the other two 0.
host::Vec3 OnlyX(host::Vec3 vector);
host::Vec3 OnlyY(host::Vec3 vector);
host::Vec3 OnlyZ(host::Vec3 vector);

// Each component clamped to [-1, 1], or to [min, max].
host::Vec2 ClampNeg1Pos1(host::Vec2 vector);
host::Vec2 Clamp(host::Vec2 vector, float min, float max);

// A copy of the colour with its alpha replaced.
host::Color WithAlpha(host::Color color, float alpha);
// Sets the alpha of an image widget's colour, keeping red, green and blue.
void SetColorAlpha(host::Image& image, float alpha);

}  // namespace Extensions

namespace Vector3Utility {

// The lowest and highest finite float in every component; code may overwrite them.
inline host::Vec3 MinValue{std::numeric_limits<float>::lowest()};
inline host::Vec3 MaxValue{std::numeric_limits<float>::max()};

// Component-wise a / b, no check for zero.
host::Vec3 Divide(host::Vec3 a, host::Vec3 b);
// A uniformly random point of the unit disc (the host's shared generator)
// placed as (x, 0, y): its length is at most 1, not exactly 1.
host::Vec3 GetRandomXZUnit();

}  // namespace Vector3Utility

}  // namespace Lumfield::Ostrel::Common::Utility
