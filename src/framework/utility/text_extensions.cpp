/*
 * Formats numbers and times for display and cuts text at a phrase. The functions are independent
 * and keep no state; FormatClampIntegerIfTooClose uses the global locale, but only when it falls
 * back to FormatNumber.
 */
#include "framework/utility/text_extensions.h"

#include <cmath>
#include <limits>
#include <locale>

#include <fmt/format.h>

#include "framework/utility/numeric_format.h"
#include "framework/utility/summary_text.h"

namespace Lumfield::Ostrel::Common::Utility {

namespace Extensions {

std::string Before(std::string_view text, std::string_view phrase) {
    // An empty phrase is found at position 0, so the result is empty.
    const std::size_t at = text.find(phrase);
    return std::string(at == std::string_view::npos ? text : text.substr(0, at));
}

namespace {
template <class T>
std::string WithSign(T value) {
    // NaN fails the comparison and gets no sign; positive infinity becomes "+Infinity".
    return (value > 0 ? "+" : "") + SummaryText(value);
}
}  // namespace

std::string ToNumberWithSign(float value) { return WithSign(value); }
std::string ToNumberWithSign(std::int32_t value) { return WithSign(value); }
std::string ToNumberWithSign(double value) { return WithSign(value); }

std::string FormatTimer(float value) {
    const double v = value > 0.0f ? static_cast<double>(value) : 0.0;
    // Whole numbers kept as doubles: no overflow for any float.
    const double minutes = std::floor(v / 60.0);
    // Floored because the format would round: 59.9 seconds would otherwise print as "00:60".
    const double seconds = std::floor(std::fmod(v, 60.0));
    return fmt::format("{:02.0f}:{:02.0f}", minutes, seconds);
}

}  // namespace Extensions

namespace Utils {

std::string FormatClampIntegerIfTooClose(float value, float minDistance) {
    const double nearest = std::nearbyint(static_cast<double>(value));  // ties to even
    // Checked in double, which holds both int32 limits exactly, because casting a value outside
    // them is undefined.
    const bool fitsInt32 =
        nearest >= std::numeric_limits<std::int32_t>::min() && nearest <= std::numeric_limits<std::int32_t>::max();
    if (std::isfinite(value) && fitsInt32 && !(std::fabs(static_cast<double>(value) - nearest) > minDistance))
        return fmt::format("{}", static_cast<std::int32_t>(nearest));
    // Two decimals with digit groups, in the global locale's separators.
    return FormatNumber(value, "N2", std::locale());
}

}  // namespace Utils

}  // namespace Lumfield::Ostrel::Common::Utility
