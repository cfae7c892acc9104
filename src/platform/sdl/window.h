#pragma once

#include <string>

struct SDL_Window;

namespace platform::sdl {

// A portrait window with an OpenGL 3.3 core context.
class Window {
public:
    // Throws std::runtime_error when no window can be made (no display).
    Window(const std::string& title, int width, int height);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles pending window events; false once the user asked to quit.
    bool PollEvents();
    void Present();
    int Width() const;
    int Height() const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool open_ = true;
};

}  // namespace platform::sdl
