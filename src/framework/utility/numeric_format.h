#pragma once

#include <locale>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Lumfield::Ostrel::Common::Utility {

// A format text that names no supported standard numeric format.
class NumericFormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A number in a standard numeric format: a letter and an optional precision
// of 0 to 99 digits, as .NET-style format strings read.
//   F  fixed point, precision decimals (default 2): "1234.57"
//   N  as F with digit groups: "1,234.57"
//   E  scientific, precision decimals (default 6): "1.234568E+003"
//   G  general: the shortest round-trip text without a precision, else that
//      many significant digits; scientific for large and small exponents
//   R  the shortest round-trip text
//   P  percent: the value times 100 as N, then " %"
// Lower-case letters write a lower-case exponent mark. Decimals are rounded
// half away from zero on the exact value of the float. The locale gives the
// decimal point and the digit groups (groups of three when it has none);
// std::locale::classic() is the invariant form. NaN and infinities give
// "NaN", "Infinity" and "-Infinity". Throws NumericFormatError for any
// other format text.
std::string FormatNumber(float value, std::string_view format, const std::locale& locale = std::locale::classic());

}  // namespace Lumfield::Ostrel::Common::Utility
