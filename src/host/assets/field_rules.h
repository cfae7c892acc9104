#pragma once

// Rules for authored fields, for TypeBuilder::Field(name, member, rule):
// each gives what is wrong with a value, or an empty text when it is fine.

#include <cmath>
#include <string>

#include <fmt/format.h>

namespace host {

// A finite number greater than zero (speeds, durations that divide).
inline std::string MustBePositive(float value) {
    if (value > 0.0f && std::isfinite(value)) return {};
    return fmt::format("must be a positive number, got {}", value);
}

// A finite number of zero or more (lengths, thresholds).
inline std::string MustNotBeNegative(float value) {
    if (value >= 0.0f && std::isfinite(value)) return {};
    return fmt::format("must not be negative, got {}", value);
}

}  // namespace host
