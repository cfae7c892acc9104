#pragma once

#include <cstdint>

namespace NumberCubes {

// The board's arithmetic, free of components so that the level tools share it.
// Cube numbers are unsigned 32-bit and wrap modulo 2^32.
namespace NumberRules {

// An operator cube's rule: what it gives (Operate) and what it is measured
// by (ComparisonNumber). Its cube kind is a row of cube_kinds.h.
enum class OperatorKind { Adder, Multiplier, Divider };

constexpr std::uint32_t WrappingAdd(std::uint32_t a, std::uint32_t b) { return a + b; }

// Widened first so the product never goes through a signed type.
constexpr std::uint32_t WrappingMultiply(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::uint32_t>(std::uint64_t{a} * std::uint64_t{b});
}

// Integer quotient; a zero divisor gives 0.
constexpr std::uint32_t QuotientOrZero(std::uint32_t a, std::uint32_t b) { return b == 0 ? 0u : a / b; }

// The number a cube ends up with after eating (or being eaten by) an operator
// holding `held`, when the player's number is `number`.
constexpr std::uint32_t Operate(OperatorKind kind, std::uint32_t number, std::uint32_t held) {
    switch (kind) {
        case OperatorKind::Adder: return WrappingAdd(number, held);
        case OperatorKind::Multiplier: return WrappingMultiply(number, held);
        case OperatorKind::Divider: return QuotientOrZero(number, held);
    }
    return number;
}

// Only adders compare with their own number; the others compare as 0.
constexpr std::uint32_t ComparisonNumber(OperatorKind kind, std::uint32_t held) {
    switch (kind) {
        case OperatorKind::Adder: return held;
        case OperatorKind::Multiplier: return 0u;
        case OperatorKind::Divider: return 0u;
    }
    return held;
}

// Whether an operator with this comparison number eats a cube carrying
// `number`; equal numbers do not let it.
constexpr bool OperatorEats(std::uint32_t comparisonNumber, std::uint32_t number) { return comparisonNumber > number; }

}  // namespace NumberRules
}  // namespace NumberCubes
