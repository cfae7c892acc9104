/*
 * Stateless arithmetic on floats, integers and layer masks, where each result depends on the
 * arguments alone. The modulo pair rejects a zero modulus through one shared failure helper before
 * dividing. Stepping towards a target is reduced to stepping towards zero on the difference, so
 * the clamping and the snap to zero live in one place.
 */
#include "framework/utility/math_extensions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/core/ostrel_exception.h"

namespace Lumfield::Ostrel::Common::Utility {

namespace {

[[noreturn]] void FailZeroModulus(auto mod) {
    throw Core::OstrelCommonException::FromArgumentOutOfRange("mod", mod,
                                                              "Right-hand side operand a modulo operation cannot be 0.");
}

// |a - b| < max(1e-6 * max(|a|, |b|), 8 * the smallest positive float).
bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                       std::numeric_limits<float>::denorm_min() * 8.0f);
}

}  // namespace

float MathUtility::Sign(float f) {
    if (f > 0.0f) return 1.0f;
    if (f < 0.0f) return -1.0f;
    return 0.0f;
}

namespace Extensions {

std::int32_t ModuloNonNegative(std::int32_t num, std::int32_t mod) {
    if (mod == 0) FailZeroModulus(mod);
    // 64-bit, so INT32_MIN % -1 and |INT32_MIN| stay defined.
    const std::int64_t wideMod = mod;
    const std::int64_t absMod = wideMod < 0 ? -wideMod : wideMod;
    // The first remainder has the sign of num, so adding |mod| makes it positive and the second
    // remainder brings it below |mod|. For -7 and 3: -1, then 2, then 2; a modulus of -3 gives 2
    // as well.
    return static_cast<std::int32_t>(((num % wideMod) + absMod) % wideMod);
}

float ModuloNonNegative(float num, float mod) {
    if (mod == 0.0f) FailZeroModulus(mod);
    // A tiny negative remainder can round up to |mod| in the addition; the outer fmod turns that
    // into 0, which keeps the upper bound exclusive.
    return std::fmod(std::fmod(num, mod) + std::fabs(mod), mod);
}

float MoveTowardsZero(float value, float delta) {
    const float step = std::clamp(delta, 0.0f, std::fabs(value));
    const float result = value < 0.0f ? value + step : value - step;
    // Against 0 the relative tolerance can't exceed the result itself, so only magnitudes below
    // eight smallest positive floats snap to 0.
    return Approximately(result, 0.0f) ? 0.0f : result;
}

// From 2 towards 5 by 1: the difference -3 becomes -2, and adding 5 gives 3.
float MoveTowards(float value, float target, float delta) { return MoveTowardsZero(value - target, delta) + target; }

float ConvertRange(float value, float curMin, float curMax, float newMin, float newMax) {
    // curMin and curMax must differ, as their difference is the divisor. 5 in 0..10 mapped to
    // 100..200 gives 5 * 100 / 10 + 100 = 150.
    return (value - curMin) * (newMax - newMin) / (curMax - curMin) + newMin;
}

float ConvertRangeFrom01(float value, float newMin, float newMax) { return (newMax - newMin) * value + newMin; }

float ConvertRangeTo01(float value, float curMin, float curMax) { return (value - curMin) / (curMax - curMin); }

float NormalizeRange(float value, float curMin, float curMax) { return ConvertRangeTo01(value, curMin, curMax); }

bool ContainsLayerRaw(host::LayerMask layerMask, int rawLayer) {
    // Masking keeps the shift count in 0..31, so layer 32 tests bit 0 and -1 tests bit 31.
    return (layerMask & (host::LayerMask{1} << (static_cast<unsigned>(rawLayer) & 31u))) != 0;
}

bool ContainsLayerShifted(host::LayerMask layerMask, host::LayerMask shiftedLayer) {
    return (layerMask & shiftedLayer) == shiftedLayer;
}

}  // namespace Extensions

}  // namespace Lumfield::Ostrel::Common::Utility
