#pragma once

namespace host {

// The drawing surface as the platform reports it: size in pixels and density
// in dots per inch. A density of 0 means the platform cannot tell (the
// headless host reports 0 until told otherwise).
class Screen {
public:
    int Width() const { return width_; }
    int Height() const { return height_; }
    float Dpi() const { return dpi_; }

    // Throws HostError for a size below 1 pixel.
    void SetSize(int width, int height);
    // Throws HostError for a negative or non-finite density.
    void SetDpi(float dotsPerInch);

private:
    int width_ = 720;
    int height_ = 1280;
    float dpi_ = 0.0f;
};

}  // namespace host
