#pragma once

#include "host/host.h"

namespace testing_support {

// A finger's swipe as a player makes it on a 720 x 1280 screen: pressed at
// the centre, dragged 8 pixels a frame along `direction` for eight frames,
// lifted, and one frame more for the release; each frame `frameSeconds`.
// What the swipe sets off plays out in the caller's frames after.
inline void DragFinger(host::Host& host, host::Vec2 direction, float frameSeconds) {
    const host::Vec2 centre(360.0f, 640.0f);
    host.Input().PressPointer(0, centre);
    host.RunFrame(frameSeconds);
    for (int step = 1; step <= 8; ++step) {
        host.Input().MovePointer(0, centre + direction * (8.0f * static_cast<float>(step)));
        host.RunFrame(frameSeconds);
    }
    host.Input().ReleasePointer(0, centre + direction * 64.0f);
    host.RunFrame(frameSeconds);
}

}  // namespace testing_support
