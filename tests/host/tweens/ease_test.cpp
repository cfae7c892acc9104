/*
 * Checks easing as plain functions of time, with no host or tween involved. The named curves are
 * tested first for what they have in common (exact ends, bounded values, names that parse back),
 * then as mirrored pairs and against known numbers. The last test covers curves built from keys,
 * where the tangents decide the path between two keys.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "host/core/errors.h"
#include "host/tweens/ease.h"

namespace {

// Kept by hand: a new curve must be added here to get the checks on ends, bounds and names.
constexpr host::Ease kAll[] = {
    host::Ease::Linear,    host::Ease::InSine,     host::Ease::OutSine,      host::Ease::InOutSine,
    host::Ease::InQuad,    host::Ease::OutQuad,    host::Ease::InOutQuad,    host::Ease::InCubic,
    host::Ease::OutCubic,  host::Ease::InOutCubic, host::Ease::InQuart,      host::Ease::OutQuart,
    host::Ease::InOutQuart, host::Ease::InQuint,   host::Ease::OutQuint,     host::Ease::InOutQuint,
    host::Ease::InExpo,    host::Ease::OutExpo,    host::Ease::InOutExpo,    host::Ease::InCirc,
    host::Ease::OutCirc,   host::Ease::InOutCirc,  host::Ease::InBack,       host::Ease::OutBack,
    host::Ease::InOutBack, host::Ease::InElastic,  host::Ease::OutElastic,   host::Ease::InOutElastic,
    host::Ease::InBounce,  host::Ease::OutBounce,  host::Ease::InOutBounce,
};

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndStaysFinite) {
    for (host::Ease ease : kAll) {
        SCOPED_TRACE(std::string(host::EaseName(ease)));
        // Exact comparison, so a formula that lands merely close to 0 or 1 fails. Times outside 0
        // to 1 are clamped: -0.5 gives 0 and 1.5 gives 1.
        EXPECT_EQ(host::EvaluateEase(ease, 0.0f), 0.0f);
        EXPECT_EQ(host::EvaluateEase(ease, 1.0f), 1.0f);
        EXPECT_EQ(host::EvaluateEase(ease, -0.5f), 0.0f);
        EXPECT_EQ(host::EvaluateEase(ease, 1.5f), 1.0f);
        // Samples 0.01 to 0.99; the two ends were checked above.
        for (int i = 1; i < 100; ++i) {
            const float value = host::EvaluateEase(ease, i / 100.0f);
            EXPECT_TRUE(std::isfinite(value));
            EXPECT_GT(value, -0.6f);  // back and elastic overshoot, but not wildly
            EXPECT_LT(value, 1.6f);
        }
        // The name must lead back to the same curve, so two curves can't share one.
        EXPECT_EQ(host::ParseEase(host::EaseName(ease)), ease);
    }
    // An unknown name gives an empty optional, not an exception or a default curve.
    EXPECT_FALSE(host::ParseEase("Wobbly").has_value());
}

TEST(Ease, InAndOutMirrorEachOther) {
    // Out(t) = 1 - In(1 - t) for every family (a bounce that starts away
    // from 0 is where a formula written for a zero start goes wrong).
    const std::pair<host::Ease, host::Ease> families[] = {
        {host::Ease::InSine, host::Ease::OutSine},   {host::Ease::InQuad, host::Ease::OutQuad},
        {host::Ease::InCubic, host::Ease::OutCubic}, {host::Ease::InQuart, host::Ease::OutQuart},
        {host::Ease::InQuint, host::Ease::OutQuint}, {host::Ease::InCirc, host::Ease::OutCirc},
        {host::Ease::InBack, host::Ease::OutBack},   {host::Ease::InBounce, host::Ease::OutBounce},
    };
    for (auto [in, out] : families) {
        // For the quadratic pair at 0.3, In(0.7) is 0.49, so Out(0.3) must be 0.51.
        for (float t : {0.1f, 0.3f, 0.5f, 0.8f})
            EXPECT_NEAR(host::EvaluateEase(out, t), 1.0f - host::EvaluateEase(in, 1.0f - t), 1e-4f)
                << host::EaseName(in) << " at " << t;
    }
}

TEST(Ease, KnownValues) {
    // The values follow from the formulas: InCubic is 0.5^3 = 0.125, and OutQuad is 1 - 0.5^2 =
    // 0.75. OutBounce at 0.5 lies on the second arc, 7.5625 * (0.5 - 0.545455)^2 + 0.75 =
    // 0.765625.
    const struct {
        host::Ease ease;
        float t;
        float expected;
    } cases[] = {
        {host::Ease::Linear, 0.3f, 0.3f},     {host::Ease::OutQuad, 0.5f, 0.75f},
        {host::Ease::InQuad, 0.5f, 0.25f},    {host::Ease::InOutCubic, 0.5f, 0.5f},
        {host::Ease::InCubic, 0.5f, 0.125f},  {host::Ease::InOutSine, 0.5f, 0.5f},
        {host::Ease::OutBounce, 0.5f, 0.765625f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(host::EvaluateEase(c.ease, c.t), c.expected, 1e-5f) << host::EaseName(c.ease);
}

TEST(EaseCurve, InterpolatesKeysWithTheirTangents) {
    const host::EaseCurve linear = host::EaseCurve::Linear();
    for (float t : {0.0f, 0.25f, 0.6f, 1.0f}) EXPECT_NEAR(linear.Evaluate(t), t, 1e-6f);
    // Outside its keys a curve holds the value of the nearest end and does not extend the slope.
    EXPECT_EQ(linear.Evaluate(-1.0f), 0.0f);
    EXPECT_EQ(linear.Evaluate(2.0f), 1.0f);

    // Keys out of order are sorted; flat tangents give a smooth step.
    const host::EaseCurve smooth({{1.0f, 1.0f}, {0.0f, 0.0f}});
    EXPECT_NEAR(smooth.Evaluate(0.5f), 0.5f, 1e-6f);
    // With flat tangents the path is 3t^2 - 2t^3, and at 0.25 that is 0.1875 - 0.03125 = 0.15625.
    // A straight line would give 0.25, so this point tells the two apart where 0.5 can't.
    EXPECT_NEAR(smooth.Evaluate(0.25f), 0.15625f, 1e-6f);
    // The end is the largest key time, even though that key was given first.
    EXPECT_EQ(smooth.EndTime(), 1.0f);

    const float inf = INFINITY;
    // An infinite tangent on a segment makes it a step: the value stays 0 up to the next key and
    // becomes 1 exactly at 0.5, with no blend at 0.49.
    const host::EaseCurve step({{0.0f, 0.0f, 0.0f, inf}, {0.5f, 1.0f, inf, 0.0f}, {1.0f, 0.2f}});
    EXPECT_EQ(step.Evaluate(0.49f), 0.0f);
    EXPECT_EQ(step.Evaluate(0.5f), 1.0f);

    // An empty curve has no value to return, and a NaN time can't be put in order. Both are
    // refused on construction, before Evaluate can run.
    EXPECT_THROW(host::EaseCurve({}), host::HostError);
    EXPECT_THROW(host::EaseCurve({{NAN, 0.0f}}), host::HostError);
}

}  // namespace
