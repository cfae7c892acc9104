#pragma once

#include <cstdint>
#include <random>

#include "host/math.h"

namespace host {

// The host's shared random generator (seedable for repeatable runs).
class Random {
public:
    Random();
    explicit Random(std::uint32_t seed) { Seed(seed); }

    void Seed(std::uint32_t seed) { engine_.seed(seed); }

    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform in [min, max].
    float Range(float min, float max);
    // Uniform in [0, 1].
    float Value();
    // Uniform over the unit disc (length at most 1).
    Vec2 InsideUnitCircle();

    std::mt19937& Engine() { return engine_; }

private:
    std::mt19937 engine_;
};

}  // namespace host
