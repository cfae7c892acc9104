/*
 * Both setters check their arguments before storing anything, so a throw leaves the previous size
 * or density in force.
 */
#include "host/input/screen.h"

#include <cmath>

#include <fmt/format.h>

#include "host/core/errors.h"

namespace host {

void Screen::SetSize(int width, int height) {
    if (width < 1 || height < 1) throw HostError(fmt::format("Screen: size {}x{} is not positive", width, height));
    width_ = width;
    height_ = height;
}

void Screen::SetDpi(float dotsPerInch) {
    // NaN compares false with 0, so the isfinite test is what stops it.
    if (!std::isfinite(dotsPerInch) || dotsPerInch < 0.0f)
        throw HostError(fmt::format("Screen: density {} is not a finite value of 0 or more", dotsPerInch));
    dpi_ = dotsPerInch;
}

}  // namespace host
