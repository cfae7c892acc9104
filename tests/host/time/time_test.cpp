/*
 * Runs hosts through frames of chosen length and checks their clocks and fixed steps, and also
 * checks seeded random numbers and the platform facts taken from the options. Tests that need a
 * host make their own, so their time starts at zero. A time scale set between two RunFrame calls
 * counts from the next frame on, which is what the expected sums rest on.
 */
#include <gtest/gtest.h>

#include "host/host.h"
#include "support/quiet_host.h"

namespace {

// Game time is 0.1 + 0.1 * 0.5 + 0 + 0 = 0.15. Unscaled time is three frames of 0.1 plus the
// clamped stall, real time 0.3 + 2.0 = 2.3.
TEST(Time, ScaledUnscaledAndRealTimeAdvanceSideBySide) {
    host::Host h(testing_support::QuietOptions());
    host::Time& t = h.Time();
    h.RunFrame(0.1f);
    t.SetTimeScale(0.5f);
    h.RunFrame(0.1f);
    t.SetTimeScale(0.0f);
    h.RunFrame(0.1f);
    h.RunFrame(2.0f);  // a stall: clamped for game and unscaled time, not for real time
    EXPECT_FLOAT_EQ(t.GameTime(), 0.15f);
    EXPECT_FLOAT_EQ(t.DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(t.UnscaledDeltaTime(), t.MaximumDeltaTime());
    EXPECT_FLOAT_EQ(t.UnscaledTime(), 0.3f + t.MaximumDeltaTime());
    EXPECT_FLOAT_EQ(t.RealTimeSinceStartup(), 2.3f);
    EXPECT_EQ(t.FrameCount(), 4);
    EXPECT_THROW(t.SetTimeScale(-1.0f), host::HostError);
}

class StepCounter : public host::Component {
public:
    int steps = 0;
    float stepDelta = 0.0f;

protected:
    void OnPhysicsStep() override {
        ++steps;
        // Inside a physics step DeltaTime is the step's length, 0.02, and not the frame's 0.01.
        stepDelta = GetHost().Time().DeltaTime();
    }
};

TEST(Time, FixedStepsPayForAccumulatedGameTime) {
    host::Host h(testing_support::QuietOptions());
    auto& counter = h.CreateObject("o").AddComponent<StepCounter>();
    // A frame of zero length starts the component without adding time that would pay for a step.
    h.RunFrame(0.0f);  // start it
    h.RunFrames(10, 0.01f);
    EXPECT_EQ(counter.steps, 5) << "0.1 s at 50 steps per second";
    EXPECT_FLOAT_EQ(counter.stepDelta, 0.02f);
    h.Time().SetTimeScale(0.0f);
    h.RunFrames(10, 0.01f);
    EXPECT_EQ(counter.steps, 5) << "no steps while time stands still";
}

TEST(Random, ASeedRepeatsTheSequenceAndRangesHoldTheirBounds) {
    host::Random a(42);
    host::Random b(42);
    for (int i = 0; i < 100; ++i) {
        const int value = a.Range(3, 7);
        EXPECT_EQ(value, b.Range(3, 7));
        EXPECT_GE(value, 3);
        EXPECT_LT(value, 7);
        EXPECT_LE(glm::length(a.InsideUnitCircle()), 1.0f);
        // The draw from `a` above moved its sequence on, so `b` must draw as well or the two would
        // no longer match.
        b.InsideUnitCircle();
    }
    EXPECT_EQ(a.Range(5, 5), 5) << "an empty range gives its start";
}

TEST(Platform, FactsAreSettableAndNamed) {
    host::HostOptions options = testing_support::QuietOptions();
    options.platform = host::PlatformId::Android;
    options.authoringTool = true;
    options.developmentBuild = false;
    host::Host h(options);
    EXPECT_EQ(host::PlatformName(h.Platform().Id()), "Android");
    EXPECT_TRUE(h.Platform().IsAuthoringTool());
    EXPECT_FALSE(h.Platform().IsDevelopmentBuild());
    EXPECT_EQ(&host::Host::Current(), &h);
}

}  // namespace
