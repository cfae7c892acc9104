#include "platform/gl/frame_capture.h"

#include <algorithm>
#include <stdexcept>

#include <stb_image_write.h>

#include "platform/gl/gl_api.h"

namespace platform::gl {

CapturedFrame ReadFrame(int width, int height) {
    CapturedFrame frame{width, height, {}};
    const auto w = static_cast<std::size_t>(std::max(width, 0)), h = static_cast<std::size_t>(std::max(height, 0));
    std::vector<std::uint8_t> rgba(w * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows run from the bottom; PNG's from the top. Alpha is dropped:
    // the frame is opaque whatever the blending left in the buffer.
    frame.rgb.resize(w * h * 3);
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x) {
            const std::uint8_t* from = &rgba[((h - 1 - y) * w + x) * 4];
            std::uint8_t* to = &frame.rgb[(y * w + x) * 3];
            to[0] = from[0], to[1] = from[1], to[2] = from[2];
        }
    return frame;
}

void SavePng(const CapturedFrame& frame, const std::filesystem::path& file) {
    if (frame.width <= 0 || frame.height <= 0) throw std::runtime_error("no frame to save in " + file.string());
    if (!stbi_write_png(file.string().c_str(), frame.width, frame.height, 3, frame.rgb.data(), frame.width * 3))
        throw std::runtime_error("cannot write the screenshot " + file.string());
}

}  // namespace platform::gl
