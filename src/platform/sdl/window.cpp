/*
 * Owns an SDL window and its OpenGL context, and reports the window's size and its display's
 * properties. The constructor starts video, sets the context attributes, then creates the window
 * and finally the context; the destructor takes them down in reverse. Sizes and display values are
 * asked of SDL at each call, so a resize or a move to another display shows up the next time a
 * caller asks.
 */
#include "platform/sdl/window.h"

#include <stdexcept>

#include <SDL.h>

namespace platform::sdl {

// The hints are set before SDL_Init so that they already apply when the video system starts.
void Window::StartVideo() {
    // Touches stay touches and the mouse stays the mouse: each arrives once.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The first click on a window without focus is a click too.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    // Started again, SDL only counts it.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
}

Window::Window(const std::string& title, int width, int height, bool hidden) {
    StartVideo();
#ifdef NC_GLES
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    // SDL reads these attributes when the window and context are created, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                   (hidden ? SDL_WINDOW_HIDDEN : 0));
    if (!window_) {
        // The message is copied before the cleanup, whose own SDL calls could replace it. A
        // constructor that throws gets no destructor call, so everything made so far is undone
        // here by hand.
        const std::string error = SDL_GetError();
        SDL_Quit();
        throw std::runtime_error("cannot open a window: " + error);
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        const std::string error = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_Quit();
        throw std::runtime_error("cannot create an OpenGL context: " + error);
    }
}

// The context goes before the window it draws to. SDL_Quit shuts down every SDL subsystem,
// whatever else started it, so nothing may use SDL after this without starting it again.
Window::~Window() {
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(window_);
    SDL_Quit();
}

host::Vec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

host::Vec2 Window::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

std::uint32_t Window::Id() const { return SDL_GetWindowID(window_); }

// Acts on the context current on the calling thread; creating the context in the constructor made
// it current there.
bool Window::SetSwapInterval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

int Window::DisplayRefreshRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    // SDL gives 0 for an unspecified rate, which callers see the same way as a failed query.
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

float Window::DisplayDpi() const {
    float dpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0) return 0.0f;
    // Negative, NaN, infinite and absurdly large densities all fail this test and become 0,
    // meaning unknown.
    return dpi > 0.0f && dpi < 1e5f ? dpi : 0.0f;
}

void Window::Show() { SDL_ShowWindow(window_); }

void Window::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace platform::sdl
