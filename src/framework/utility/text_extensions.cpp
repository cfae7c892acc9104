#include "framework/utility/text_extensions.h"

#include <cmath>
#include <limits>
#include <locale>

#include <fmt/format.h>

#include "framework/utility/summary_text.h"

namespace Lumfield::Ostrel::Common::Utility {

namespace Extensions {

std::string Before(std::string_view text, std::string_view phrase) {
    const std::size_t at = text.find(phrase);
    return std::string(at == std::string_view::npos ? text : text.substr(0, at));
}

namespace {
template <class T>
std::string WithSign(T value) {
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
    const double seconds = std::floor(std::fmod(v, 60.0));
    return fmt::format("{:02.0f}:{:02.0f}", minutes, seconds);
}

}  // namespace Extensions

namespace Utils {

namespace {

// Two decimals, grouped with the global locale's separators.
std::string GroupedTwoDecimals(float value) {
    if (!std::isfinite(value)) return SummaryText(value);
    const auto& punct = std::use_facet<std::numpunct<char>>(std::locale());
    std::string grouping = punct.grouping();
    if (grouping.empty()) grouping = "\3";
    const char groupSeparator = punct.thousands_sep();

    const std::string plain = fmt::format("{:.2f}", value);  // "-1234.50"
    const bool negative = plain.front() == '-';
    const std::size_t point = plain.find('.');
    const std::string digits = plain.substr(negative ? 1 : 0, point - (negative ? 1 : 0));

    // Insert separators from the right, following the grouping sizes (the
    // last size repeats).
    std::string grouped;
    std::size_t groupIndex = 0;
    int inGroup = 0;
    for (std::size_t i = digits.size(); i-- > 0;) {
        const int size = static_cast<unsigned char>(grouping[groupIndex]);
        if (size > 0 && size != std::numeric_limits<char>::max() && inGroup == size) {
            grouped.insert(grouped.begin(), groupSeparator);
            inGroup = 0;
            if (groupIndex + 1 < grouping.size()) ++groupIndex;
        }
        grouped.insert(grouped.begin(), digits[i]);
        ++inGroup;
    }
    return (negative ? "-" : "") + grouped + punct.decimal_point() + plain.substr(point + 1);
}

}  // namespace

std::string FormatClampIntegerIfTooClose(float value, float minDistance) {
    const double nearest = std::nearbyint(static_cast<double>(value));  // ties to even
    const bool fitsInt32 =
        nearest >= std::numeric_limits<std::int32_t>::min() && nearest <= std::numeric_limits<std::int32_t>::max();
    if (std::isfinite(value) && fitsInt32 && !(std::fabs(static_cast<double>(value) - nearest) > minDistance))
        return fmt::format("{}", static_cast<std::int32_t>(nearest));
    return GroupedTwoDecimals(value);
}

}  // namespace Utils

}  // namespace Lumfield::Ostrel::Common::Utility
