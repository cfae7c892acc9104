#pragma once

#include "host/math.h"

namespace host {

// A half line from `origin` along `direction`; the direction of a ray made by
// the host is of unit length, so distances along it are world units.
struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};

    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace host
