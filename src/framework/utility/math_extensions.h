#pragma once

#include <cstdint>

#include "host/scene/layers.h"

namespace Lumfield::Ostrel::Common::Utility {

namespace MathUtility {
// 1 when f > 0, -1 when f < 0, otherwise 0 (also for NaN).
float Sign(float f);
}  // namespace MathUtility

namespace Extensions {

// The remainder of num / mod in [0, |mod|), for either sign of mod. A zero
// modulus fails with an out-of-range OstrelCommonException ("mod ...").
std::int32_t ModuloNonNegative(std::int32_t num, std::int32_t mod);
float ModuloNonNegative(float num, float mod);

// Moves value towards 0 by delta (clamped to [0, |value|]: a negative delta
// moves nothing, the step never crosses 0); a result within the host's
// approximate-zero test is exactly 0.
float MoveTowardsZero(float value, float delta);
// MoveTowardsZero(value - target, delta) + target.
float MoveTowards(float value, float target, float delta);

// Linear maps between ranges, without clamping.
float ConvertRange(float value, float curMin, float curMax, float newMin, float newMax);
float ConvertRangeFrom01(float value, float newMin, float newMax);
float ConvertRangeTo01(float value, float curMin, float curMax);
float NormalizeRange(float value, float curMin, float curMax);

// Bit (rawLayer mod 32) of the mask is set.
bool ContainsLayerRaw(host::LayerMask layerMask, int rawLayer);
// Every bit of shiftedLayer is set in the mask (so 0 gives true).
bool ContainsLayerShifted(host::LayerMask layerMask, host::LayerMask shiftedLayer);

}  // namespace Extensions

}  // namespace Lumfield::Ostrel::Common::Utility
