#pragma once

#include <stdexcept>
#include <string>

namespace Lumfield::Ostrel::Common::Core {

// An argument outside the values an operation accepts; keeps the parameter's
// name and the offending value as text.
class ArgumentOutOfRangeError : public std::out_of_range {
public:
    ArgumentOutOfRangeError(std::string paramName, std::string actualValue, const std::string& message)
        : std::out_of_range(message), paramName_(std::move(paramName)), actualValue_(std::move(actualValue)) {}

    const std::string& ParamName() const { return paramName_; }
    const std::string& ActualValue() const { return actualValue_; }

private:
    std::string paramName_;
    std::string actualValue_;
};

// An operation the receiver does not support.
class NotSupportedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// An operation that cannot run in the object's current state, e.g. taking an
// element of an empty sequence ("Sequence contains no elements").
class InvalidOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

inline constexpr const char* kSequenceContainsNoElements = "Sequence contains no elements";

}  // namespace Lumfield::Ostrel::Common::Core
