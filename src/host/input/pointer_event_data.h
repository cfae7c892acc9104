#pragma once

#include "host/core/ref.h"
#include "host/math.h"

namespace host {

class SceneObject;

// What a pointer handler is told. Screen positions are pixels with the
// origin at the bottom-left corner. One record follows a pointer from its
// press to its release; a new record (InputSystem::NewPointerEventData) is
// all zero with no object.
struct PointerEventData {
    int pointerId = 0;
    Vec2 position{0.0f};       // now
    Vec2 pressPosition{0.0f};  // where the pointer went down
    Vec2 delta{0.0f};          // since the previous event of this pointer
    Vec2 scrollDelta{0.0f};    // a scroll wheel's turn, in notches (y > 0: away from the user)
    // The widget or collider object under the pointer when it went down.
    Ref<SceneObject> pressObject;
};

}  // namespace host
