#pragma once

#include <string>

#include "host/math.h"

namespace platform::web {

// The page's canvas with a WebGL 2 (OpenGL ES 3.0) context, drawn at its CSS
// size times the device pixel ratio, so a phone's screen gets one drawn
// pixel per physical pixel. The page's style makes the canvas fill the
// viewport; Refresh follows resizes and orientation changes.
class WebCanvas {
public:
    // `selector`: the canvas element ("#canvas"). Throws std::runtime_error,
    // in words a player can read, when the browser gives no WebGL 2.
    explicit WebCanvas(std::string selector);
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // Reads the canvas's CSS size and the pixel ratio, and resizes the
    // drawing buffer when they changed. True when it did.
    bool Refresh();

    // In pixels of the drawing buffer.
    host::Vec2 DrawableSize() const { return drawable_; }
    // In the CSS pixels events use.
    host::Vec2 CssSize() const { return css_; }
    // devicePixelRatio (physical pixels per CSS pixel).
    float PixelRatio() const { return ratio_; }
    // Dots per inch of the drawing buffer: CSS has 96 pixels to the inch.
    float Dpi() const { return 96.0f * ratio_; }

    const std::string& Selector() const { return selector_; }

private:
    std::string selector_;
    int context_ = 0;
    host::Vec2 css_{1.0f};
    host::Vec2 drawable_{1.0f};
    float ratio_ = 1.0f;
};

// A point of an event (CSS pixels from the canvas's top-left) in drawable
// pixels with the origin at the bottom left, as the host's pointers are.
host::Vec2 CssToPixels(host::Vec2 css, host::Vec2 cssSize, host::Vec2 drawable);

}  // namespace platform::web
