// The swipe test of a single drag event: threshold, axis and the tie rule.
#include <gtest/gtest.h>

#include <optional>

#include "game/input/swipe_detection.h"

namespace {

using host::Vec2;
using NumberCubes::DetectSwipe;

// Runs DetectSwipe over a table of drags and compares the unit direction, or its absence, with the
// expected one. The distance is pixels divided by dpi and must exceed the threshold; the longer
// axis decides, and the vertical one wins a tie.
struct SwipeCase {
    const char* name;
    Vec2 drag;  // current position minus press position, pixels
    float dpi;
    float threshold;
    std::optional<Vec2> expected;
};

// At 400 dpi the limit is 0.25 * 400 = 100 px. At 160 dpi it is 40 px, so 50 px is enough there.
const SwipeCase kCases[] = {
    {"RightWithSomeDownAboveThreshold", {120, -30}, 400, 0.25f, Vec2(1, 0)},
    {"RightBelowThreshold", {90, 0}, 400, 0.25f, std::nullopt},
    {"RightJustAboveThreshold", {101, 0}, 400, 0.25f, Vec2(1, 0)},
    {"ExactlyAtThresholdIsNotEnough", {100, 0}, 400, 0.25f, std::nullopt},
    {"TieGoesVerticalUp", {-150, 150}, 400, 0.25f, Vec2(0, 1)},
    {"TieGoesVerticalDown", {150, -150}, 400, 0.25f, Vec2(0, -1)},
    {"Left", {-200, 10}, 400, 0.25f, Vec2(-1, 0)},
    {"Down", {10, -200}, 400, 0.25f, Vec2(0, -1)},
    {"MinorAxisBeyondThresholdDoesNotDecide", {300, 200}, 400, 0.25f, Vec2(1, 0)},
    {"DensityScalesTheDistance", {50, 0}, 160, 0.25f, Vec2(1, 0)},
    {"NoMoveWithZeroThresholdStaysPut", {0, 0}, 400, 0.0f, std::nullopt},
};

TEST(SwipeDetectionTest, ThresholdAxisAndTies) {
    for (const SwipeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const Vec2 pivot(500, 800);
        const std::optional<Vec2> got = DetectSwipe(pivot, pivot + c.drag, c.dpi, c.threshold);
        // A fatal check, so a mismatch returns before an empty optional is dereferenced.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.expected);
        }
    }
}

}  // namespace
