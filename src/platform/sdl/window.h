#pragma once

#include <cstdint>
#include <string>

#include "host/math.h"

struct SDL_Window;

namespace platform::sdl {

// A resizable window with an OpenGL 3.3 core context (ES 3.0 on phones),
// high-density aware: drawing happens at the drawable size, which can be
// larger than the window's size in screen points.
class Window {
public:
    // Throws std::runtime_error when no window can be made (no display, no GL).
    Window(const std::string& title, int width, int height);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // In pixels of the drawing surface.
    host::Vec2 DrawableSize() const;
    // In the screen points window events use.
    host::Vec2 WindowSize() const;
    std::uint32_t Id() const;

    // Swap interval: 1 waits for every display refresh, 2 for every other,
    // 0 not at all. False when the driver refuses it.
    bool SetSwapInterval(int interval);
    // The display's refresh rate in hertz, 0 when it does not say.
    int DisplayRefreshRate() const;
    // The display's density in dots per inch, 0 when it does not say (virtual
    // displays often do not).
    float DisplayDpi() const;

    void Swap();

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace platform::sdl
