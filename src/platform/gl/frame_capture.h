#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace platform::gl {

// A frame read back from the GL framebuffer: RGB, rows from the top.
struct CapturedFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Reads the frame just drawn (call before the buffers are swapped).
CapturedFrame ReadFrame(int width, int height);

// Writes the frame as PNG; throws std::runtime_error naming the file when it
// cannot be written.
void SavePng(const CapturedFrame& frame, const std::filesystem::path& file);

}  // namespace platform::gl
