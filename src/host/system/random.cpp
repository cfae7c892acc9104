/*
 * Draws every number from one shared engine, so the same seed and the same order of calls repeat
 * the sequence.
 */
#include "host/system/random.h"

#include <cmath>
#include <numbers>

namespace host {

Random::Random() { Seed(std::random_device{}()); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the - 1: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(engine_);
}

float Random::Range(float min, float max) {
    // Reversed bounds are swapped here, whereas the integer version returns its minimum.
    if (max < min) std::swap(min, max);
    std::uniform_real_distribution<float> d(0.0f, 1.0f);
    return min + (max - min) * d(engine_);
}

float Random::Value() { return Range(0.0f, 1.0f); }

Vec2 Random::InsideUnitCircle() {
    // Square root of a uniform radius gives a uniform density over the disc.
    const float radius = std::sqrt(Value());
    const float angle = Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

}  // namespace host
