#pragma once

#include <chrono>

namespace platform::sdl {

// Paces the loop to a target frame rate. When the display's refresh is a
// whole multiple of the target, the swap interval is set to that multiple
// and waiting for the display paces the loop; otherwise (no vsync, a refresh
// rate that does not fit, or a driver that accepts vsync but does not wait)
// the pacer sleeps until each frame's deadline, which stays on a fixed grid
// so the rate does not drift.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // The swap interval to ask for: the refresh rate over the target when
    // that is (nearly) whole, else 1; 0 when vsync is off or unknown.
    static int SwapIntervalFor(int refreshHz, int targetFps);
    // Frames per second when the game sets none (-1).
    static constexpr int kDefaultFps = 60;

    // Settles the mode for a target rate and what the display offers; the
    // swap interval the window accepted (0 when it refused).
    void Configure(int targetFps, int refreshHz, int swapIntervalAccepted);

    // After a frame was presented at `now`: the moment to sleep until (now
    // itself when vsync paces the loop).
    Clock::time_point NextFrameStart(Clock::time_point now);

    bool PacedByVsync() const { return vsyncPaces_; }
    int TargetFps() const { return targetFps_; }
    Clock::duration Period() const { return period_; }

private:
    int targetFps_ = 0;
    Clock::duration period_{};
    bool vsyncPaces_ = false;
    int quickFrames_ = 0;  // frames in a row that vsync did not hold back
    Clock::time_point lastPresent_{};
    Clock::time_point deadline_{};
};

}  // namespace platform::sdl
