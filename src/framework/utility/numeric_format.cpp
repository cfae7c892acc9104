#include "framework/utility/numeric_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "host/std_compat.h"

namespace Lumfield::Ostrel::Common::Utility {

namespace {

// Digits of a magnitude: whole part and fraction, both plain decimal digits.
struct FixedDigits {
    std::string whole;
    std::string fraction;
};

// Significant digits d1 d2 ... of a magnitude d1.d2... x 10^exponent.
struct ScientificDigits {
    std::string digits;
    int exponent = 0;
};

// A float is exact in a double, and 160 fraction digits hold the whole
// expansion of every float, so this is the exact value of |value|.
FixedDigits ExactDigits(float value) {
    const std::string text = fmt::format("{:.160f}", std::fabs(static_cast<double>(value)));
    const std::size_t point = text.find('.');
    return {text.substr(0, point), text.substr(point + 1)};
}

// Adds one unit in the last place of a digit string; true when it carried
// out of the first digit (all nines became zeros).
bool Increment(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    return true;
}

// Rounds half away from zero to `decimals` fraction digits.
FixedDigits RoundFixed(FixedDigits number, int decimals) {
    const auto keep = static_cast<std::size_t>(decimals);
    const bool up = number.fraction.size() > keep && number.fraction[keep] >= '5';
    number.fraction.resize(keep, '0');
    if (up && Increment(number.fraction) && Increment(number.whole)) number.whole.insert(number.whole.begin(), '1');
    return number;
}

// The exact value as significant digits (just "0" for zero).
ScientificDigits ExactScientific(float value) {
    const FixedDigits exact = ExactDigits(value);
    const std::string all = exact.whole + exact.fraction;
    const std::size_t first = all.find_first_not_of('0');
    if (first == std::string::npos) return {"0", 0};
    std::string digits = all.substr(first);
    digits.erase(digits.find_last_not_of('0') + 1);
    return {digits, static_cast<int>(exact.whole.size()) - 1 - static_cast<int>(first)};
}

// Rounds half away from zero to `count` significant digits (padding zeros).
ScientificDigits RoundSignificant(ScientificDigits number, int count) {
    const auto keep = static_cast<std::size_t>(count);
    const bool up = number.digits.size() > keep && number.digits[keep] >= '5';
    number.digits.resize(keep, '0');
    if (up && Increment(number.digits)) {
        number.digits.insert(number.digits.begin(), '1');
        number.digits.pop_back();
        ++number.exponent;
    }
    return number;
}

// The shortest digits that read back as the same float.
ScientificDigits ShortestDigits(float value) {
    char buffer[64];
    const auto result = host::compat::ToCharsScientific(buffer, buffer + sizeof buffer, std::fabs(value));
    const std::string text(buffer, result.ptr);  // "1.2345e+03"
    const std::size_t mark = text.find('e');
    std::string digits;
    for (char c : text.substr(0, mark))
        if (c != '.') digits += c;
    digits.erase(std::max<std::size_t>(1, digits.find_last_not_of('0') + 1));
    return {digits, std::atoi(text.c_str() + mark + 1)};
}

// Fixed-point text of significant digits, without trailing fraction zeros.
FixedDigits FixedFromScientific(const ScientificDigits& number) {
    FixedDigits out;
    const int wholeCount = number.exponent + 1;
    if (wholeCount <= 0) {
        out.whole = "0";
        out.fraction = std::string(static_cast<std::size_t>(-wholeCount), '0') + number.digits;
    } else if (static_cast<std::size_t>(wholeCount) >= number.digits.size()) {
        out.whole = number.digits + std::string(static_cast<std::size_t>(wholeCount) - number.digits.size(), '0');
    } else {
        out.whole = number.digits.substr(0, static_cast<std::size_t>(wholeCount));
        out.fraction = number.digits.substr(static_cast<std::size_t>(wholeCount));
    }
    out.fraction.erase(out.fraction.find_last_not_of('0') + 1);
    return out;
}

struct Separators {
    char point;
    char group;
    std::string grouping;
};

Separators SeparatorsOf(const std::locale& locale) {
    const auto& punct = std::use_facet<std::numpunct<char>>(locale);
    Separators out{punct.decimal_point(), punct.thousands_sep(), punct.grouping()};
    if (out.grouping.empty()) out.grouping = "\3";
    return out;
}

// Inserts group separators from the right; the last group size repeats.
std::string Grouped(const std::string& whole, const Separators& separators) {
    std::string out;
    std::size_t groupIndex = 0;
    int inGroup = 0;
    for (std::size_t i = whole.size(); i-- > 0;) {
        const int size = static_cast<unsigned char>(separators.grouping[groupIndex]);
        if (size > 0 && size != std::numeric_limits<char>::max() && inGroup == size) {
            out.insert(out.begin(), separators.group);
            inGroup = 0;
            if (groupIndex + 1 < separators.grouping.size()) ++groupIndex;
        }
        out.insert(out.begin(), whole[i]);
        ++inGroup;
    }
    return out;
}

std::string JoinFixed(const FixedDigits& number, char point) {
    return number.fraction.empty() ? number.whole : number.whole + point + number.fraction;
}

std::string ExponentText(int exponent, char mark, int minDigits) {
    std::string digits = std::to_string(std::abs(exponent));
    if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    return std::string(1, mark) + (exponent < 0 ? '-' : '+') + digits;
}

std::string JoinScientific(const ScientificDigits& number, char point, char mark, int minExponentDigits) {
    std::string out(1, number.digits.front());
    if (number.digits.size() > 1) out += point + number.digits.substr(1);
    return out + ExponentText(number.exponent, mark, minExponentDigits);
}

// General format: fixed point while -5 < exponent < threshold.
std::string General(ScientificDigits number, int threshold, char point, char mark) {
    if (number.exponent > -5 && number.exponent < threshold) return JoinFixed(FixedFromScientific(number), point);
    number.digits.erase(std::max<std::size_t>(1, number.digits.find_last_not_of('0') + 1));
    return JoinScientific(number, point, mark, 2);
}

[[noreturn]] void Unsupported(std::string_view format) {
    throw NumericFormatError(fmt::format(
        "'{}' is not a supported numeric format (use F, N, E, G, R or P, optionally followed by 0 to 99 digits of "
        "precision)",
        format));
}

// The precision digits after the format letter; none gives nullopt.
std::optional<int> Precision(std::string_view format) {
    const std::string_view digits = format.substr(1);
    if (digits.empty()) return std::nullopt;
    if (digits.size() > 2) Unsupported(format);
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') Unsupported(format);
        value = value * 10 + (c - '0');
    }
    return value;
}

// Floats keep their general form in 9 significant digits.
constexpr int kFloatGeneralPrecision = 9;

}  // namespace

std::string FormatNumber(float value, std::string_view format, const std::locale& locale) {
    if (format.empty()) format = "G";
    const char letter = format.front();
    const std::optional<int> precision = Precision(format);
    const Separators separators = SeparatorsOf(locale);
    const char mark = (letter >= 'a' && letter <= 'z') ? 'e' : 'E';

    if (std::string_view("FfNnEeGgRrPp").find(letter) == std::string_view::npos) Unsupported(format);
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";

    std::string body;
    std::string suffix;

    switch (letter) {
        case 'F': case 'f':
            body = JoinFixed(RoundFixed(ExactDigits(value), precision.value_or(2)), separators.point);
            break;
        case 'N': case 'n': {
            const FixedDigits rounded = RoundFixed(ExactDigits(value), precision.value_or(2));
            body = JoinFixed({Grouped(rounded.whole, separators), rounded.fraction}, separators.point);
            break;
        }
        case 'P': case 'p': {
            // Times 100, exactly: two fraction digits move into the whole part.
            FixedDigits exact = ExactDigits(value);
            exact.whole += exact.fraction.substr(0, 2);
            exact.fraction.erase(0, 2);
            exact.whole.erase(0, std::min(exact.whole.find_first_not_of('0'), exact.whole.size() - 1));
            const FixedDigits rounded = RoundFixed(exact, precision.value_or(2));
            body = JoinFixed({Grouped(rounded.whole, separators), rounded.fraction}, separators.point);
            suffix = " %";
            break;
        }
        case 'E': case 'e':
            body = JoinScientific(RoundSignificant(ExactScientific(value), precision.value_or(6) + 1), separators.point,
                                  mark, 3);
            break;
        case 'G': case 'g':
            if (precision && *precision > 0) {
                body = General(RoundSignificant(ExactScientific(value), *precision), *precision, separators.point, mark);
                break;
            }
            [[fallthrough]];
        default:  // R, r
            body = General(ShortestDigits(value), kFloatGeneralPrecision, separators.point, mark);
            break;
    }
    return (std::signbit(value) ? "-" : "") + body + suffix;
}

}  // namespace Lumfield::Ostrel::Common::Utility
