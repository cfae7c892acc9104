/*
 * Checks number helpers by worked values: text for signed numbers, timers and near-integers, then
 * modulo, stepping, range conversion and layer masks. The larger tables are parameterised tests,
 * in which a struct pairs the input with the expected result and PrintTo names the case when it
 * fails. The rows concentrate on the limits: zero, negative input, NaN, ties and the ends of the
 * 32-bit range.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/ostrel_exception.h"
#include "framework/utility/math_extensions.h"
#include "framework/utility/text_extensions.h"

namespace {

using namespace Lumfield::Ostrel::Common::Utility;
using Lumfield::Ostrel::Common::Core::OstrelCommonException;

// Expected from both the integer and the floating-point modulo, so the two overloads must report a
// zero modulus alike.
const std::string kZeroModulus =
    "mod is out of range with a value of 0\nDetails: Right-hand side operand a modulo operation cannot be 0.";

TEST(ToNumberWithSignTest, WorkedValues) {
    EXPECT_EQ(Extensions::ToNumberWithSign(3), "+3");
    EXPECT_EQ(Extensions::ToNumberWithSign(-2), "-2");
    EXPECT_EQ(Extensions::ToNumberWithSign(0), "0");
    EXPECT_EQ(Extensions::ToNumberWithSign(1.5f), "+1.5");
    EXPECT_EQ(Extensions::ToNumberWithSign(-0.25f), "-0.25");
    EXPECT_EQ(Extensions::ToNumberWithSign(0.1), "+0.1");
    EXPECT_EQ(Extensions::ToNumberWithSign(0.0f), "0");
}

struct TimerCase {
    float value;
    std::string text;
};
void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.value; }
class FormatTimerTest : public ::testing::TestWithParam<TimerCase> {};
TEST_P(FormatTimerTest, MinutesAndSecondsWithTwoDigits) {
    EXPECT_EQ(Extensions::FormatTimer(GetParam().value), GetParam().text);
}
// Seconds are cut, not rounded: 65.7 becomes 65, which is 1 minute and 5 seconds, and 59.99 stays
// at 00:59. Minutes may take more than two digits, so 6000 gives 100:00. Negative and NaN input
// give 00:00.
INSTANTIATE_TEST_SUITE_P(Cases, FormatTimerTest,
                         ::testing::Values(TimerCase{65.7f, "01:05"}, TimerCase{599.9f, "09:59"},
                                           TimerCase{6000.0f, "100:00"}, TimerCase{-5.0f, "00:00"},
                                           TimerCase{59.99f, "00:59"}, TimerCase{60.0f, "01:00"},
                                           TimerCase{0.0f, "00:00"},
                                           TimerCase{std::numeric_limits<float>::quiet_NaN(), "00:00"}));

struct ClampCase {
    float value;
    float minDistance;
    std::string text;
};
void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.value << " within " << c.minDistance; }
class FormatClampIntegerTest : public ::testing::TestWithParam<ClampCase> {};
TEST_P(FormatClampIntegerTest, IntegerWhenCloseEnoughElseTwoGroupedDecimals) {
    EXPECT_EQ(Utils::FormatClampIntegerIfTooClose(GetParam().value, GetParam().minDistance), GetParam().text);
}
// The distance to the nearest integer decides, and the limit is inclusive: 2.5 is 0.5 away, so a
// limit of 0.5 gives an integer and 0.4 gives 2.50. Integer ties go to the even neighbour, 2.5 to
// 2 and 3.5 to 4, unlike ties in the decimal form. 3e9 is a whole number but lies beyond the
// signed 32-bit range and keeps its decimals.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatClampIntegerTest,
    ::testing::Values(ClampCase{2.999f, 0.01f, "3"}, ClampCase{2.5f, 0.6f, "2"}, ClampCase{3.5f, 0.6f, "4"},
                      ClampCase{-2.5f, 0.6f, "-2"}, ClampCase{2.5f, 0.5f, "2"}, ClampCase{2.5f, 0.4f, "2.50"},
                      ClampCase{1234.5f, 0.1f, "1,234.50"}, ClampCase{-1234567.25f, 0.1f, "-1,234,567.25"},
                      ClampCase{0.75f, 0.0f, "0.75"}, ClampCase{3e9f, 0.5f, "3,000,000,000.00"},
                      // Two decimals round as the N2 number format does: halves away from zero.
                      ClampCase{0.125f, 0.01f, "0.13"}, ClampCase{-2.125f, 0.01f, "-2.13"},
                      ClampCase{std::numeric_limits<float>::quiet_NaN(), 0.5f, "NaN"}));

struct IntModuloCase {
    std::int32_t num;
    std::int32_t mod;
    std::int32_t result;
};
void PrintTo(const IntModuloCase& c, std::ostream* os) { *os << c.num << " mod " << c.mod; }
class ModuloNonNegativeTest : public ::testing::TestWithParam<IntModuloCase> {};
TEST_P(ModuloNonNegativeTest, LiesInZeroToAbsoluteModulus) {
    EXPECT_EQ(Extensions::ModuloNonNegative(GetParam().num, GetParam().mod), GetParam().result);
}
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
// The result is the remainder by the absolute modulus, raised by that modulus when negative: -5 by
// 3 leaves -2, and adding 3 gives 1. The kMin rows cover overflow, because neither kMin divided by
// -1 nor kMin negated fits in 32 bits. -1 modulo 2147483648 is 2147483647, which is kMax.
INSTANTIATE_TEST_SUITE_P(Cases, ModuloNonNegativeTest,
                         ::testing::Values(IntModuloCase{-1, 5, 4}, IntModuloCase{7, 5, 2}, IntModuloCase{5, -3, 2},
                                           IntModuloCase{-5, -3, 1}, IntModuloCase{-7, 3, 2}, IntModuloCase{9, -1, 0},
                                           IntModuloCase{-9, -1, 0}, IntModuloCase{kMin, -1, 0},
                                           IntModuloCase{kMin, kMin, 0}, IntModuloCase{-1, kMin, kMax},
                                           IntModuloCase{kMax, kMin, kMax}, IntModuloCase{0, 4, 0}));

TEST(ModuloNonNegativeFloatTest, WorkedValuesAndZeroModulus) {
    EXPECT_FLOAT_EQ(Extensions::ModuloNonNegative(-1.0f, 5.0f), 4.0f);
    EXPECT_FLOAT_EQ(Extensions::ModuloNonNegative(7.5f, 5.0f), 2.5f);
    EXPECT_FLOAT_EQ(Extensions::ModuloNonNegative(-5.0f, -3.0f), 1.0f);
    try {
        Extensions::ModuloNonNegative(3, 0);
        // Reached only if the call returns, so a missing exception fails the test instead of
        // passing silently.
        ADD_FAILURE() << "no failure";
    } catch (const OstrelCommonException& e) {
        EXPECT_EQ(e.what(), kZeroModulus);
    }
    try {
        Extensions::ModuloNonNegative(3.0f, 0.0f);
        ADD_FAILURE() << "no failure";
    } catch (const OstrelCommonException& e) {
        EXPECT_EQ(e.what(), kZeroModulus);
    }
}

// A step does not carry the value past its goal: -3 with step 5 stops at 0, and 1 towards 4 with
// step 10 stops at 4. A negative step leaves the value as it is.
TEST(MoveTowardsTest, WorkedValues) {
    EXPECT_EQ(Extensions::MoveTowardsZero(-3.0f, 5.0f), 0.0f);
    EXPECT_EQ(Extensions::MoveTowardsZero(3.0f, -1.0f), 3.0f);
    EXPECT_EQ(Extensions::MoveTowardsZero(3.0f, 1.0f), 2.0f);
    EXPECT_EQ(Extensions::MoveTowardsZero(-3.0f, 1.0f), -2.0f);
    EXPECT_EQ(Extensions::MoveTowardsZero(1e-44f, 0.0f), 0.0f);  // within the approximate-zero test
    EXPECT_EQ(Extensions::MoveTowardsZero(1e-30f, 0.0f), 1e-30f);
    EXPECT_EQ(Extensions::MoveTowards(10.0f, 4.0f, 2.0f), 8.0f);
    EXPECT_EQ(Extensions::MoveTowards(1.0f, 4.0f, 10.0f), 4.0f);
}

TEST(RangesAndSignsTest, WorkedValues) {
    // 5 lies halfway through 0 to 10, hence 100 + 0.5 * 100 = 150; 20 lies at 2.0 and gives 300.
    EXPECT_FLOAT_EQ(Extensions::ConvertRange(5.0f, 0.0f, 10.0f, 100.0f, 200.0f), 150.0f);
    EXPECT_FLOAT_EQ(Extensions::ConvertRange(20.0f, 0.0f, 10.0f, 100.0f, 200.0f), 300.0f);  // no clamping
    EXPECT_FLOAT_EQ(Extensions::ConvertRangeFrom01(0.25f, -4.0f, 4.0f), -2.0f);
    EXPECT_FLOAT_EQ(Extensions::ConvertRangeTo01(3.0f, 2.0f, 6.0f), 0.25f);
    EXPECT_FLOAT_EQ(Extensions::NormalizeRange(3.0f, 2.0f, 6.0f), 0.25f);
    EXPECT_EQ(MathUtility::Sign(2.5f), 1.0f);
    EXPECT_EQ(MathUtility::Sign(-0.1f), -1.0f);
    EXPECT_EQ(MathUtility::Sign(0.0f), 0.0f);
    EXPECT_EQ(MathUtility::Sign(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

// The raw form takes a layer number, the shifted form a bit mask. Each bit of the shifted argument
// must be in the mask: 0 passes because it asks for nothing, while bits 3 and 4 together fail
// because bit 4 is missing.
TEST(LayerMaskTest, RawAndShiftedLayers) {
    const host::LayerMask mask = (1u << 3) | (1u << 31);
    EXPECT_TRUE(Extensions::ContainsLayerRaw(mask, 3));
    EXPECT_TRUE(Extensions::ContainsLayerRaw(mask, 35));  // 35 mod 32
    EXPECT_TRUE(Extensions::ContainsLayerRaw(mask, -1));  // -1 mod 32 = 31
    EXPECT_FALSE(Extensions::ContainsLayerRaw(mask, 4));
    EXPECT_TRUE(Extensions::ContainsLayerShifted(mask, 0));
    EXPECT_TRUE(Extensions::ContainsLayerShifted(mask, 1u << 3));
    EXPECT_FALSE(Extensions::ContainsLayerShifted(mask, (1u << 3) | (1u << 4)));
}

}  // namespace
