#include <gtest/gtest.h>

#include "platform/sdl/frame_pacer.h"

namespace {

using platform::sdl::FramePacer;
using std::chrono::milliseconds;
using Clock = FramePacer::Clock;

TEST(FramePacer, TheSwapIntervalIsTheRefreshOverTheTargetWhenThatIsWhole) {
    struct Case {
        int refresh, target, interval;
    };
    const Case cases[] = {{60, 60, 1}, {120, 60, 2}, {59, 60, 1}, {144, 60, 1}, {75, 60, 1},
                          {120, 30, 4}, {0, 60, 1},  {60, -1, 1}, {240, -1, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(FramePacer::SwapIntervalFor(c.refresh, c.target), c.interval) << c.refresh << " Hz, " << c.target;
}

TEST(FramePacer, VsyncThatFitsPacesTheLoopUntilItTurnsOutNotToWait) {
    FramePacer pacer;
    pacer.Configure(60, 120, 2);
    ASSERT_TRUE(pacer.PacedByVsync());
    Clock::time_point now{};
    now += milliseconds(1000);
    // Swaps that wait a refresh: no sleeping on top.
    for (int i = 0; i < 20; ++i, now += milliseconds(17)) EXPECT_EQ(pacer.NextFrameStart(now), now);
    // A driver that takes the interval but returns at once: after a few
    // quick frames the pacer sleeps to its deadlines instead.
    Clock::time_point start{};
    for (int i = 0; i < 20; ++i, now += milliseconds(1)) start = pacer.NextFrameStart(now);
    EXPECT_FALSE(pacer.PacedByVsync());
    EXPECT_GT(start, now);
}

TEST(FramePacer, WithoutVsyncDeadlinesStayOnAGridAndALateFrameStartsItAgain) {
    FramePacer pacer;
    pacer.Configure(50, 0, 0);  // 20 ms a frame
    EXPECT_FALSE(pacer.PacedByVsync());
    Clock::time_point t{};
    t += milliseconds(1000);
    const Clock::time_point first = pacer.NextFrameStart(t);
    EXPECT_EQ(first, t + milliseconds(20));
    // The next frame presented early or a little late still aims at the grid.
    EXPECT_EQ(pacer.NextFrameStart(first + milliseconds(5)), t + milliseconds(40));
    // One that overran by more than a period begins a new grid.
    const Clock::time_point late = t + milliseconds(200);
    EXPECT_EQ(pacer.NextFrameStart(late), late + milliseconds(20));
    // The default target when the game sets none.
    pacer.Configure(-1, 0, 0);
    EXPECT_EQ(pacer.TargetFps(), FramePacer::kDefaultFps);
}

}  // namespace
