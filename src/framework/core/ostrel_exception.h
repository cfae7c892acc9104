#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/standard_errors.h"
#include "framework/utility/summary_text.h"

namespace Lumfield::Ostrel::Common::Core {

// Base of the framework's failures. Game code catches this (or any
// std::exception); only the framework raises its concrete kinds.
class OstrelException : public std::exception {
public:
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const { return message_; }
    // The failure this one wraps, or nullptr.
    const std::exception* InnerException() const { return inner_.get(); }

protected:
    explicit OstrelException(std::string message) : message_(std::move(message)) {}
    OstrelException(std::string message, std::shared_ptr<const std::exception> inner)
        : message_(std::move(message)), inner_(std::move(inner)) {}

private:
    std::string message_;
    std::shared_ptr<const std::exception> inner_;
};

// The framework's one concrete failure type: configuration errors carry a
// full English message naming the kind and the remedy. Its constructors and
// factories are meant for framework code.
class OstrelCommonException : public OstrelException {
public:
    explicit OstrelCommonException(std::string message) : OstrelException(std::move(message)) {}
    OstrelCommonException(std::string message, std::shared_ptr<const std::exception> inner)
        : OstrelException(std::move(message), std::move(inner)) {}

    // "<paramName> is out of range with a value of <paramValue>", plus a line
    // "Details: <details>" unless the details are absent or blank. The inner
    // failure is an ArgumentOutOfRangeError with the same message.
    template <class TValue>
    static OstrelCommonException FromArgumentOutOfRange(std::string_view paramName, const TValue& paramValue,
                                                        std::optional<std::string_view> details = std::nullopt) {
        return FromArgumentOutOfRangeText(paramName, Utility::SummaryText(paramValue), details);
    }

    // The message, wrapping a NotSupportedError with the same message.
    static OstrelCommonException FromNotSupported(std::string_view message);

private:
    static OstrelCommonException FromArgumentOutOfRangeText(std::string_view paramName, std::string paramValue,
                                                            std::optional<std::string_view> details);
};

// Throws OstrelCommonException with the message: how the framework's
// singleton slots raise their failures (host::SingletonPolicy::raise).
[[noreturn]] void RaiseCommonException(const std::string& message);

}  // namespace Lumfield::Ostrel::Common::Core

namespace Lumfield::Ostrel::Common::Submodules::LumfieldFramework::Scripts::Core {

// Raised by loops that give up after too many cycles.
class PossibleInfiniteLoopException : public std::exception {
public:
    PossibleInfiniteLoopException();
    explicit PossibleInfiniteLoopException(int loopCount);

    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

}  // namespace Lumfield::Ostrel::Common::Submodules::LumfieldFramework::Scripts::Core
