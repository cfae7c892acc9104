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
    // SDL's video system, which a window starts too. Started by a program
    // before it runs a second thread: on X11 it may fork a helper (the
    // session bus's launcher), and a fork while another thread allocates can
    // leave the child holding a lock no thread will free (allocators
    // without fork handlers, such as a sanitizer's). Throws
    // std::runtime_error when it cannot start.
    static void StartVideo();

    // Throws std::runtime_error when no window can be made (no display, no GL).
    // A hidden window has its GL context and draws, unseen until Show().
    Window(const std::string& title, int width, int height, bool hidden = false);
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

    void Show();
    void Swap();

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace platform::sdl
