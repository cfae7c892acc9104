#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Lumfield::Ostrel::Common::Utility {

namespace Extensions {

// The text before the first occurrence of phrase (exact comparison); the
// whole text when phrase does not occur.
std::string Before(std::string_view text, std::string_view phrase);

// "+" before a positive value, then its shortest decimal text: 3 gives "+3",
// -2 gives "-2", 0 gives "0", 1.5 gives "+1.5".
std::string ToNumberWithSign(float value);
std::string ToNumberWithSign(std::int32_t value);
std::string ToNumberWithSign(double value);

// "mm:ss" of a time in seconds, each part at least two digits, no fraction;
// zero or less (and NaN) gives "00:00": 65.7 gives "01:05", 6000 gives "100:00".
std::string FormatTimer(float value);

}  // namespace Extensions

namespace Utils {

// The nearest integer (halves to even) when value lies within minDistance of
// it, else the value in the N2 number format (FormatNumber: two decimals,
// halves away from zero, digit groups) with the separators of the program's
// global locale: 2.999 with 0.01 gives "3", 1234.5 with 0.1 gives "1,234.50".
std::string FormatClampIntegerIfTooClose(float value, float minDistance);

}  // namespace Utils

}  // namespace Lumfield::Ostrel::Common::Utility
