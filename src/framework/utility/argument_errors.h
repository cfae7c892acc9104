#pragma once

#include <string>
#include <string_view>

namespace Lumfield::Ostrel::Common::Utility {

// Throws Core::ArgumentOutOfRangeError: "<paramName> is out of range with a
// value of <actualValue>", or without a parameter name "A value is out of
// range: <actualValue>".
[[noreturn]] void ThrowArgumentOutOfRange(std::string_view paramName, std::string actualValue);

}  // namespace Lumfield::Ostrel::Common::Utility
