#pragma once

#include <vector>

namespace host {

class TypeDescription;

// Authored as {"time": t, "value": v}; a curve's keys also as [t, v].
struct Keyframe {
    static const TypeDescription& Describe();
    float time = 0.0f;  // seconds from the start of the state
    float value = 0.0f;
};

// A value over time, straight lines between keyframes; before the first key
// it holds the first value, after the last the last value. An empty curve
// is 0 everywhere.
class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time (keys at equal times keep their order).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    const std::vector<Keyframe>& Keys() const { return keys_; }
    bool Empty() const { return keys_.empty(); }
    float Evaluate(float time) const;
    // The time of the last key (0 when empty).
    float Duration() const { return keys_.empty() ? 0.0f : keys_.back().time; }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace host
