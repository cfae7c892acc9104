/*
 * Composes the texts of the framework's failures. Both factories build one message, copy it into
 * an inner error of a more specific kind, and return an OstrelCommonException holding both,
 * leaving the throw to the caller. RaiseCommonException throws by itself, so it can serve as a
 * plain function pointer.
 */
#include "framework/core/ostrel_exception.h"

#include <algorithm>

#include <fmt/format.h>

namespace Lumfield::Ostrel::Common::Core {

namespace {
// Empty text counts as blank too, since all_of is true for an empty range.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    });
}
}  // namespace

OstrelCommonException OstrelCommonException::FromArgumentOutOfRangeText(std::string_view paramName,
                                                                        std::string paramValue,
                                                                        std::optional<std::string_view> details) {
    std::string message = fmt::format("{} is out of range with a value of {}", paramName, paramValue);
    if (details && !IsBlank(*details)) message += fmt::format("\nDetails: {}", *details);
    // The inner error copies the message here, so this must come before the move in the return
    // below. With paramName "speed" and paramValue "0", both read "speed is out of range with a
    // value of 0".
    auto inner = std::make_shared<ArgumentOutOfRangeError>(std::string(paramName), std::move(paramValue), message);
    return OstrelCommonException(std::move(message), std::move(inner));
}

void RaiseCommonException(const std::string& message) { throw OstrelCommonException(message); }

OstrelCommonException OstrelCommonException::FromNotSupported(std::string_view message) {
    std::string text(message);
    auto inner = std::make_shared<NotSupportedError>(text);
    return OstrelCommonException(std::move(text), std::move(inner));
}

}  // namespace Lumfield::Ostrel::Common::Core

namespace Lumfield::Ostrel::Common::Submodules::LumfieldFramework::Scripts::Core {

PossibleInfiniteLoopException::PossibleInfiniteLoopException() : message_("Possible infinite loop!") {}

PossibleInfiniteLoopException::PossibleInfiniteLoopException(int loopCount)
    : message_(fmt::format("Possible infinite loop! Loop is not finished in {} cycle.", loopCount)) {}

}  // namespace Lumfield::Ostrel::Common::Submodules::LumfieldFramework::Scripts::Core
