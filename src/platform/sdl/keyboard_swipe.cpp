/*
 * Maps arrow keys and WASD to unit directions, up being +y, and queues a swipe for the game loop's
 * Step to play.
 */
#include "platform/sdl/keyboard_swipe.h"

#include <SDL.h>

namespace platform::sdl {

bool KeyboardSwipe::HandleKey(const SDL_KeyboardEvent& key) {
    host::Vec2 direction(0.0f);
    // Scan codes: WASD by their place on the keyboard, whatever its layout.
    switch (key.keysym.scancode) {
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_W: direction = {0.0f, 1.0f}; break;
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_S: direction = {0.0f, -1.0f}; break;
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_A: direction = {-1.0f, 0.0f}; break;
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_D: direction = {1.0f, 0.0f}; break;
        default: return false;
    }
    // Holding a key queues one swipe; its repeats and release are claimed but add nothing.
    if (key.type == SDL_KEYDOWN && !key.repeat) Queue(direction);
    return true;
}

}  // namespace platform::sdl
