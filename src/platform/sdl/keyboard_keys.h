#pragma once

#include <optional>

#include "host/input/input_system.h"

struct SDL_KeyboardEvent;

namespace platform::sdl {

// The host's keys on a keyboard: Return and the keypad's Enter are Enter,
// the space bar Space (by scan code, whatever the layout).
std::optional<host::Key> HostKeyFor(const SDL_KeyboardEvent& key);

// True when the event is one of the host's keys; its press (not a repeat)
// goes to the host.
bool ForwardKey(const SDL_KeyboardEvent& key, host::InputSystem& input);

}  // namespace platform::sdl
