/*
 * Translates SDL key events to host keys by scan code and forwards fresh presses; keys outside the
 * table are left to the caller.
 */
#include "platform/sdl/keyboard_keys.h"

#include <SDL.h>

namespace platform::sdl {

std::optional<host::Key> HostKeyFor(const SDL_KeyboardEvent& key) {
    switch (key.keysym.scancode) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_RETURN2:
        case SDL_SCANCODE_KP_ENTER: return host::Key::Enter;
        case SDL_SCANCODE_SPACE: return host::Key::Space;
        case SDL_SCANCODE_R: return host::Key::R;  // restarts the level
        default: return std::nullopt;
    }
}

bool ForwardKey(const SDL_KeyboardEvent& key, host::InputSystem& input) {
    const std::optional<host::Key> hostKey = HostKeyFor(key);
    if (!hostKey) return false;
    // Repeats and releases send nothing but still count as handled, so the caller does not try
    // them as swipes.
    if (key.type == SDL_KEYDOWN && !key.repeat) input.PressKey(*hostKey);
    return true;
}

}  // namespace platform::sdl
