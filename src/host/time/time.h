#pragma once

#include <cstdint>

namespace host {

// Frame time. Each frame's raw duration is clamped to MaximumDeltaTime and
// scaled by TimeScale to give DeltaTime and game time; the unscaled values
// skip the scaling; real time is the sum of the raw durations since start-up.
// Inside a physics step DeltaTime reads the fixed step.
class Time {
public:
    float DeltaTime() const { return inPhysicsStep_ ? FixedDeltaTime() * timeScale_ : deltaTime_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    float GameTime() const { return static_cast<float>(gameTime_); }
    float UnscaledTime() const { return static_cast<float>(unscaledTime_); }
    float RealTimeSinceStartup() const { return static_cast<float>(realTime_); }
    std::int64_t FrameCount() const { return frameCount_; }

    float TimeScale() const { return timeScale_; }
    // Throws HostError for a negative or non-finite scale.
    void SetTimeScale(float scale);

    float FixedDeltaTime() const { return fixedDeltaTime_; }
    void SetFixedDeltaTime(float seconds);
    float MaximumDeltaTime() const { return maximumDeltaTime_; }
    void SetMaximumDeltaTime(float seconds);

    bool InPhysicsStep() const { return inPhysicsStep_; }

    // Frame loop only.
    void BeginFrame(float rawSeconds);
    // How many fixed steps the accumulated game time pays for now.
    int TakePhysicsSteps();
    void SetInPhysicsStep(bool inside) { inPhysicsStep_ = inside; }

private:
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double gameTime_ = 0.0;
    double unscaledTime_ = 0.0;
    double realTime_ = 0.0;
    double physicsAccumulator_ = 0.0;
    std::int64_t frameCount_ = 0;
    float timeScale_ = 1.0f;
    float fixedDeltaTime_ = 0.02f;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    bool inPhysicsStep_ = false;
};

}  // namespace host
