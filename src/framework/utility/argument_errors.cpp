/*
 * Formats the message for an out-of-range argument and throws it together with the name and value.
 */
#include "framework/utility/argument_errors.h"

#include <fmt/format.h>

#include "framework/core/standard_errors.h"

namespace Lumfield::Ostrel::Common::Utility {

void ThrowArgumentOutOfRange(std::string_view paramName, std::string actualValue) {
    std::string message = paramName.empty()
                              ? fmt::format("A value is out of range: {}", actualValue)
                              : fmt::format("{} is out of range with a value of {}", paramName, actualValue);
    // actualValue may be moved from here because the message has already been formatted from it.
    throw Core::ArgumentOutOfRangeError(std::string(paramName), std::move(actualValue), message);
}

}  // namespace Lumfield::Ostrel::Common::Utility
