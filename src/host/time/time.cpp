/*
 * Turns each raw frame duration into real, unscaled and game time, and banks game time until it
 * pays for whole physics steps. BeginFrame runs first in a frame, because TakePhysicsSteps spends
 * what it has banked.
 */
#include "host/time/time.h"

#include <algorithm>
#include <cmath>

#include "host/core/errors.h"

namespace host {

void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f) throw HostError("Time: the time scale must be finite and not negative");
    timeScale_ = scale;
}

void Time::SetFixedDeltaTime(float seconds) {
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) throw HostError("Time: the fixed step must be positive");
    fixedDeltaTime_ = seconds;
}

void Time::SetMaximumDeltaTime(float seconds) {
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) throw HostError("Time: the maximum frame duration must be positive");
    maximumDeltaTime_ = seconds;
}

void Time::BeginFrame(float rawSeconds) {
    // A broken duration becomes an empty frame that still raises the frame count.
    if (!std::isfinite(rawSeconds) || rawSeconds < 0.0f) rawSeconds = 0.0f;
    ++frameCount_;
    realTime_ += rawSeconds;
    unscaledDeltaTime_ = std::min(rawSeconds, maximumDeltaTime_);
    unscaledTime_ += unscaledDeltaTime_;
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    gameTime_ += deltaTime_;
    physicsAccumulator_ += deltaTime_;
}

int Time::TakePhysicsSteps() {
    // A small tolerance keeps 0.02 s frames from skipping a step to rounding.
    const double step = fixedDeltaTime_;
    int steps = static_cast<int>(std::floor((physicsAccumulator_ + 1e-7) / step));
    if (steps < 0) steps = 0;
    // The remainder carries over: 0.05 s banked at a 0.02 s step gives 2 steps and leaves 0.01 s.
    physicsAccumulator_ -= steps * step;
    // The tolerance can round up to a step not quite paid for.
    if (physicsAccumulator_ < 0.0) physicsAccumulator_ = 0.0;
    return steps;
}

}  // namespace host
