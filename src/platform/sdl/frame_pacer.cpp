#include "platform/sdl/frame_pacer.h"

#include <cmath>

namespace platform::sdl {

namespace {
// A vsync'd loop that runs this many frames in a row at under half the
// period is not being held back by the display.
constexpr int kQuickFramesBeforeSleeping = 10;
}  // namespace

int FramePacer::SwapIntervalFor(int refreshHz, int targetFps) {
    if (targetFps <= 0) targetFps = kDefaultFps;
    if (refreshHz <= 0) return 1;  // vsync, and the deadline check below
    const double ratio = static_cast<double>(refreshHz) / targetFps;
    const double whole = std::round(ratio);
    return whole >= 1.0 && std::abs(ratio - whole) < 0.05 * whole ? static_cast<int>(whole) : 1;
}

void FramePacer::Configure(int targetFps, int refreshHz, int swapIntervalAccepted) {
    targetFps_ = targetFps > 0 ? targetFps : kDefaultFps;
    period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetFps_));
    const bool refreshFits = refreshHz > 0 && swapIntervalAccepted > 0 &&
                             std::abs(static_cast<double>(refreshHz) / swapIntervalAccepted - targetFps_) <
                                 0.05 * targetFps_;
    vsyncPaces_ = refreshFits;
    quickFrames_ = 0;
    deadline_ = Clock::time_point{};
}

FramePacer::Clock::time_point FramePacer::NextFrameStart(Clock::time_point now) {
    const Clock::time_point previous = lastPresent_;
    lastPresent_ = now;
    if (vsyncPaces_) {
        if (previous != Clock::time_point{} && now - previous < period_ / 2) {
            if (++quickFrames_ >= kQuickFramesBeforeSleeping) vsyncPaces_ = false;
        } else {
            quickFrames_ = 0;
        }
        if (vsyncPaces_) return now;
        deadline_ = now;
    }
    // On a fixed grid; a frame that ran late starts the grid again from now.
    if (deadline_ == Clock::time_point{} || now > deadline_ + period_) deadline_ = now;
    deadline_ += period_;
    return deadline_;
}

}  // namespace platform::sdl
