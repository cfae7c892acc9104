#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace host {

// Easing curves: progress in [0, 1] to eased progress. Every curve starts at
// exactly 0 and ends at exactly 1; back and elastic overshoot in between.
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// Eased progress for `progress` (clamped to [0, 1]).
float EvaluateEase(Ease ease, float progress);

namespace detail {
// An ease as a plain function (EvaluateEase's value for that ease), chosen
// once when the ease is set rather than looked up at every step.
using EaseFunction = float (*)(float progress);
EaseFunction EaseFunctionFor(Ease ease);
}  // namespace detail

// "OutQuad" for Ease::OutQuad, and back.
std::string_view EaseName(Ease ease);
std::optional<Ease> ParseEase(std::string_view name);

// One key of a custom curve. Tangents are slopes (value per unit of time);
// an infinite tangent holds the key's value until the next key (a step).
struct EaseKey {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// A custom easing curve: cubic Hermite segments between keys, constant
// before the first key and after the last. A tween samples it over
// [0, time of the last key]: progress p reads the curve at p * EndTime().
class EaseCurve {
public:
    // Keys are sorted by time. Throws HostError for no keys or for a time or
    // value that is not finite.
    explicit EaseCurve(std::vector<EaseKey> keys);
    // The straight line from (0, 0) to (1, 1).
    static EaseCurve Linear();

    float Evaluate(float time) const;
    float EndTime() const { return keys_.back().time; }
    const std::vector<EaseKey>& Keys() const { return keys_; }

private:
    std::vector<EaseKey> keys_;
};

}  // namespace host
