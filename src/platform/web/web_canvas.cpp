/*
 * Makes a WebGL 2 context on a canvas element and keeps its drawing buffer at the element's CSS
 * size times the device pixel ratio. The constructor makes the context current before its first
 * Refresh; later calls resize the buffer only after a change. CssToPixels maps event points into
 * that buffer.
 */
#include "platform/web/web_canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include <emscripten/html5.h>

namespace platform::web {

WebCanvas::WebCanvas(std::string selector) : selector_(std::move(selector)) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = false;
    attributes.depth = true;
    attributes.stencil = false;
    attributes.antialias = true;
    attributes.preserveDrawingBuffer = false;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(selector_.c_str(), &attributes);
    if (context <= 0)
        throw std::runtime_error("this browser cannot draw the game: it has no WebGL 2 (turn on hardware "
                                 "acceleration, or use a current Chrome, Firefox or Safari)");
    context_ = static_cast<int>(context);
    emscripten_webgl_make_context_current(context);
    Refresh();
}

WebCanvas::~WebCanvas() {
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool WebCanvas::Refresh() {
    double width = 0.0;
    double height = 0.0;
    emscripten_get_element_css_size(selector_.c_str(), &width, &height);
    const float ratio = static_cast<float>(std::max(emscripten_get_device_pixel_ratio(), 0.25));
    const host::Vec2 css(static_cast<float>(std::max(width, 1.0)), static_cast<float>(std::max(height, 1.0)));
    // Setting a canvas's size clears its drawing buffer even when the size is the same, so an
    // unchanged canvas returns before that.
    if (css == css_ && ratio == ratio_) return false;
    css_ = css;
    ratio_ = ratio;
    // Whole pixels, at least 1: a CSS width of 360.4 at ratio 3 gives 1081.
    drawable_ = {std::max(1.0f, std::round(css.x * ratio)), std::max(1.0f, std::round(css.y * ratio))};
    emscripten_set_canvas_element_size(selector_.c_str(), static_cast<int>(drawable_.x), static_cast<int>(drawable_.y));
    return true;
}

host::Vec2 CssToPixels(host::Vec2 css, host::Vec2 cssSize, host::Vec2 drawable) {
    const host::Vec2 scale = drawable / glm::max(cssSize, host::Vec2(1.0f));
    // Flips y: on a canvas 400 high and drawn 800 high, a CSS y of 100 gives 800 - 100 * 2 = 600.
    return {css.x * scale.x, drawable.y - css.y * scale.y};
}

}  // namespace platform::web
