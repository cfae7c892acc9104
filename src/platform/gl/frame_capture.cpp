#include "platform/gl/frame_capture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <epoxy/gl.h>
#include <stb_image_write.h>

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

namespace {

// Writes every byte to the open file, or tells why not.
bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes, int& error) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

void SavePng(const CapturedFrame& frame, const std::filesystem::path& file) {
    if (frame.width <= 0 || frame.height <= 0) throw std::runtime_error("no frame to save in " + file.string());
    // Encoded in memory first: the library's own file output does not report
    // a failed write (a full disk would leave a cut PNG reported as saved).
    std::vector<std::uint8_t> png;
    const auto append = [](void* context, void* data, int size) {
        auto& out = *static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out.insert(out.end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &png, frame.width, frame.height, 3, frame.rgb.data(), frame.width * 3))
        throw std::runtime_error("cannot encode the screenshot " + file.string());
    const auto fail = [&](int error) {
        throw std::runtime_error("cannot write the screenshot " + file.string() + ": " + std::strerror(error));
    };
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail(errno);
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    int error = 0;
    bool saved = WriteAll(fd, png, error);
    if (saved && regular && ::fsync(fd) != 0) saved = false, error = errno;
    if (::close(fd) != 0 && saved) saved = false, error = errno;
    if (!saved) {
        // A cut PNG is no screenshot. Only a file is removed: the path may
        // name a device (/dev/full), which must stay.
        if (regular) ::unlink(file.c_str());
        fail(error);
    }
}

}  // namespace platform::gl
