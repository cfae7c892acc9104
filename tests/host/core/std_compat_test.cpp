/*
 * Holds the fallback float writer to the exact text of std::to_chars in scientific form, over
 * chosen edge values and a repeatable random sample, and checks the bit cast that builds that
 * sample. Two helpers turn the writers' output into strings, so digits, exponent and length are
 * compared at once.
 */
#include "host/std_compat.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string Text(std::to_chars_result (*write)(char*, char*, float) noexcept, float value) {
    char buffer[64];
    // The writers add no terminator; result.ptr marks the end of the text.
    const auto result = write(buffer, buffer + sizeof buffer, value);
    EXPECT_EQ(result.ec, std::errc{});
    return std::string(buffer, result.ptr);
}

std::string Standard(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return std::string(buffer, result.ptr);
}

// The browser build's fallback writes what the standard library writes.
TEST(StdCompat, TheSearchForShortestDigitsWritesWhatToCharsWrites) {
    const float table[] = {0.0f, 1.0f, 0.1f, 0.3f, 1.5f, 2.5f, 100.0f, 1234.5f, 1e-7f, 3.14159265f, 16777216.0f,
                           std::numeric_limits<float>::min(), std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::denorm_min(), 0.2f + 0.1f, 1.0f / 3.0f};
    for (float value : table)
        EXPECT_EQ(Text(host::compat::ShortestScientificBySearch, value), Standard(value)) << value;
    std::mt19937 random(7);
    int differences = 0;
    for (int i = 0; i < 20000; ++i) {
        // The mask clears the sign and the lowest exponent bit, so the exponent field is at most
        // 254 and never the 255 of infinities and NaN.
        const float value = host::compat::BitCast<float>(static_cast<std::uint32_t>(random()) & 0x7f7fffffu);
        if (!std::isfinite(value)) continue;
        if (Text(host::compat::ShortestScientificBySearch, value) != Standard(value)) ++differences;
    }
    EXPECT_EQ(differences, 0);
}

TEST(StdCompat, TheSearchReportsABufferTooSmall) {
    // The text would be 1.2345e+03, ten characters.
    char buffer[4];
    const auto result = host::compat::ShortestScientificBySearch(buffer, buffer + sizeof buffer, 1234.5f);
    EXPECT_EQ(result.ec, std::errc::value_too_large);
}

TEST(StdCompat, BitCastKeepsTheBits) {
    EXPECT_EQ(host::compat::BitCast<std::uint32_t>(1.0f), 0x3f800000u);
    // Fails the build if the cast stops being usable in constant expressions.
    static_assert(host::compat::BitCast<std::int32_t>(0xffffffffu) == -1);
}

}  // namespace
