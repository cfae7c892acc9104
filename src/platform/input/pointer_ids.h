#pragma once

namespace platform::input {

// Pointer identities every front end gives the host: the mouse is one
// pointer, the swipe keys play as another, and each finger takes the
// smallest free identity from kFirstFingerPointerId on.
inline constexpr int kMousePointerId = 0;
inline constexpr int kKeyboardSwipePointerId = 1;
inline constexpr int kFirstFingerPointerId = 2;

}  // namespace platform::input
