/*
 * Runs the host from the browser's frame callback and keeps the screen, input and storage in step
 * with it. StartGameLoop makes the Loop, which the html5.h callbacks reach through their user
 * pointer and the pagehide export through g_loop. A frame measures time, refreshes the canvas and
 * screen, steps the input, runs the host, then lets the storage look for a replaced file.
 */
#include "platform/web/web_game_loop.h"

#include <memory>
#include <utility>

#include <emscripten.h>
#include <emscripten/html5.h>

#include "host/host.h"
#include "platform/web/browser_input.h"
#include "platform/web/browser_storage.h"
#include "platform/web/web_canvas.h"

namespace platform::web {

namespace {

EM_JS(void, nc_note_first_frame, (), { window.ncFirstFrameAt = performance.now(); });
EM_JS(void, nc_note_frame_time, (double milliseconds), { window.ncFrameMs = milliseconds; });

class Loop {
public:
    Loop(host::Host& host, WebCanvas& canvas, host::FrameRenderer& renderer, BrowserStorage& storage,
         WebLoopSettings settings)
        : host_(host),
          canvas_(canvas),
          renderer_(renderer),
          storage_(storage),
          settings_(std::move(settings)),
          input_(host.Input(), canvas) {
        host_.SetRenderer(&renderer_);
    }

    void Frame() {
        const double now = emscripten_get_now();
        // The first frame has no earlier one to measure from and takes 1/60 s. The clock counts
        // milliseconds, so a gap of 16 gives 0.016 s.
        const float measured = last_ < 0.0 ? 1.0f / 60.0f : static_cast<float>((now - last_) / 1000.0);
        last_ = now;
        // Refresh comes first: the screen's size and both uses of the dpi below read what it
        // stored.
        canvas_.Refresh();
        host::Screen& screen = host_.Input().GetScreen();
        screen.SetSize(static_cast<int>(canvas_.DrawableSize().x), static_cast<int>(canvas_.DrawableSize().y));
        screen.SetDpi(canvas_.Dpi());
        input_.Step(canvas_.Dpi());
        host_.RunFrame(settings_.frameDuration ? settings_.frameDuration(measured) : measured);
        NoteFrameTime(emscripten_get_now() - now);
        storage_.AfterFrame();
        if (settings_.keepRunning && !settings_.keepRunning()) Finish();
    }

    void Hidden() {
        input_.ReleaseAll();
        // A phone may end a page in the background without a word.
        host_.Preferences().Flush();
        // After Flush, so that the sync copies the file with the preferences just committed.
        storage_.Sync();
    }

private:
    // For benchmarks: window.ncFirstFrameAt (ms since the navigation began)
    // once the first frame is drawn, and window.ncFrameMs, the mean time
    // of the host's frame (update and drawing) over the last 120 frames.
    void NoteFrameTime(double milliseconds) {
        if (frames_ == 0) nc_note_first_frame();
        ++frames_;
        windowTotal_ += milliseconds;
        // The windows do not overlap: frames 1 to 120 give one mean, 121 to 240 the next.
        if (frames_ % kFrameWindow == 0) {
            nc_note_frame_time(windowTotal_ / kFrameWindow);
            windowTotal_ = 0.0;
        }
    }

    void Finish() {
        emscripten_cancel_main_loop();
        host_.Preferences().Flush();
        storage_.Sync();
        if (settings_.finished) settings_.finished();
    }

    host::Host& host_;
    WebCanvas& canvas_;
    host::FrameRenderer& renderer_;
    BrowserStorage& storage_;
    WebLoopSettings settings_;
    BrowserInput input_;
    // Negative until the first frame has run.
    double last_ = -1.0;
    static constexpr int kFrameWindow = 120;
    long frames_ = 0;
    double windowTotal_ = 0.0;
};

Loop* g_loop = nullptr;

void RunFrame(void* loop) { static_cast<Loop*>(loop)->Frame(); }

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* loop) {
    if (event->hidden) static_cast<Loop*>(loop)->Hidden();
    return EM_FALSE;
}

// pagehide has no html5.h callback: the page's listener calls this.
EM_JS(void, nc_listen_for_pagehide, (), {
    window.addEventListener('pagehide', function () { _nc_page_hidden(); });
});

}  // namespace

// Exported for the pagehide listener, which calls it by name from JavaScript. A closing page can
// fire visibilitychange as well, so Hidden may run twice in a row.
extern "C" EMSCRIPTEN_KEEPALIVE void nc_page_hidden() {
    if (g_loop) g_loop->Hidden();
}

void StartGameLoop(host::Host& host, WebCanvas& canvas, host::FrameRenderer& renderer, BrowserStorage& storage,
                   WebLoopSettings settings) {
    // The page lives as long as the loop: the loop is never freed.
    g_loop = new Loop(host, canvas, renderer, storage, std::move(settings));
    emscripten_set_visibilitychange_callback(g_loop, EM_FALSE, OnVisibility);
    nc_listen_for_pagehide();
    // A rate of 0 means requestAnimationFrame; EM_FALSE lets this call return instead of unwinding
    // the caller's stack.
    emscripten_set_main_loop_arg(RunFrame, g_loop, 0, EM_FALSE);
}

}  // namespace platform::web
