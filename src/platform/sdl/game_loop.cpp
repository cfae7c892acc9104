#include "platform/sdl/game_loop.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <SDL.h>

#include "host/host.h"
#include "platform/gl/frame_capture.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/keyboard_keys.h"
#include "platform/sdl/keyboard_swipe.h"
#include "platform/sdl/pointer_input.h"
#include "platform/sdl/window.h"

namespace platform::sdl {

namespace {

class Loop {
public:
    Loop(host::Host& host, Window& window, bool ignoreUserInput)
        : host_(host), window_(window), pointers_(host.Input()), ignoreUserInput_(ignoreUserInput) {}

    // False once the user asked to quit.
    bool TakeEvents() {
        const SurfaceSize size{window_.WindowSize(), window_.DrawableSize()};
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            // Ignored pointer events fall through to the switch, which has
            // nothing for them.
            if (!ignoreUserInput_ && pointers_.Handle(event, size)) continue;
            switch (event.type) {
                case SDL_QUIT:
                case SDL_APP_TERMINATING: quit_ = true; break;
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    if (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
                        event.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
                        if (event.type == SDL_KEYDOWN) quit_ = true;
                    } else if (!ignoreUserInput_ && !ForwardKey(event.key, host_.Input())) {
                        keys_.HandleKey(event.key);
                    }
                    break;
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Suspend();
                    if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                case SDL_APP_DIDENTERBACKGROUND: Suspend(); break;
                default: break;
            }
        }
        return !quit_;
    }

    void UpdateScreen() {
        const host::Vec2 drawable = window_.DrawableSize();
        host::Screen& screen = host_.Input().GetScreen();
        // A minimised window can report 0 x 0; the host keeps its last size.
        if (drawable.x >= 1.0f && drawable.y >= 1.0f)
            screen.SetSize(static_cast<int>(drawable.x), static_cast<int>(drawable.y));
        screen.SetDpi(window_.DisplayDpi());  // 0 when the display cannot tell
        if (!ignoreUserInput_) keys_.Step(host_.Input(), drawable, screen.Dpi());
    }

    // Follows the host's target frame rate, which the game may change.
    void ConfigurePacing() {
        const int target = host_.Platform().TargetFrameRate();
        if (target == configuredTarget_) return;
        configuredTarget_ = target;
        const int refresh = window_.DisplayRefreshRate();
        const int interval = FramePacer::SwapIntervalFor(refresh, target);
        pacer_.Configure(target, refresh, window_.SetSwapInterval(interval) ? interval : 0);
    }
    void Pace(std::chrono::steady_clock::time_point presented) {
        std::this_thread::sleep_until(pacer_.NextFrameStart(presented));
    }
    float Period() const { return std::chrono::duration<float>(pacer_.Period()).count(); }

    void Suspend() {
        pointers_.ReleaseAll();
        // The system may end a program in the background without a word.
        host_.Preferences().Flush();
    }

private:
    host::Host& host_;
    Window& window_;
    PointerInput pointers_;
    KeyboardSwipe keys_;
    FramePacer pacer_;
    int configuredTarget_ = 0;  // none yet
    bool ignoreUserInput_;
    bool quit_ = false;
};

}  // namespace

LoopOutcome RunGameLoop(host::Host& host, Window& window, host::FrameRenderer& renderer, const LoopSettings& settings) {
    using Clock = std::chrono::steady_clock;
    Loop loop(host, window, settings.ignoreUserInput);
    LoopOutcome outcome;
    host.SetRenderer(&renderer);
    struct Detach {
        host::Host& host;
        ~Detach() { host.SetRenderer(nullptr); }
    } detach{host};

    loop.ConfigurePacing();
    float frameSeconds = loop.Period();  // the first frame: one period
    Clock::time_point frameStart = Clock::now();
    for (bool more = settings.frames != 0; more;) {
        if (!loop.TakeEvents()) {
            outcome.closedByUser = true;
            // The frame shown was swapped away: one more is drawn to be saved.
            if (settings.screenshot.empty()) break;
        }
        loop.UpdateScreen();
        host.RunFrame(settings.frameDuration ? settings.frameDuration(frameSeconds) : frameSeconds);
        ++outcome.framesRun;
        more = !outcome.closedByUser && (settings.frames < 0 || outcome.framesRun < settings.frames) &&
               (!settings.keepRunning || settings.keepRunning());
        // The frame is read back before the swap, while its buffer is defined.
        if (!more && !settings.screenshot.empty()) {
            const host::Vec2 size = window.DrawableSize();
            try {
                gl::SavePng(gl::ReadFrame(static_cast<int>(size.x), static_cast<int>(size.y)), settings.screenshot);
            } catch (const std::runtime_error& e) {
                // The run itself ends as it would have: its preferences are still flushed.
                outcome.screenshotProblem = e.what();
            }
        }
        window.Swap();
        if (!more) break;
        loop.ConfigurePacing();
        loop.Pace(Clock::now());
        const Clock::time_point now = Clock::now();
        frameSeconds = std::chrono::duration<float>(now - frameStart).count();
        frameStart = now;
    }
    host.Preferences().Flush();
    return outcome;
}

}  // namespace platform::sdl
