/*
 * Maps progress to eased progress in two ways: by named easing, computed by tweeny, and by custom
 * curves of keys. Named easings can be evaluated directly or fetched once as a function pointer;
 * both routes pin the ends and share one switch, so they agree. The numeric value of Ease indexes
 * both the name table and the function table, which ties their order to the enum. A custom curve
 * is checked and sorted when built, and evaluation relies on that.
 */
#include "host/tweens/ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>  // tweeny's header expects it
#include <utility>

#include <tweeny/easing.h>

#include "host/core/errors.h"

namespace host {

namespace {
// A template, so that one helper accepts tweeny's differently typed easing objects.
template <class Easing>
float Run(const Easing& easing, float t) {
    return easing.run(t, 0.0f, 1.0f);
}

// tweeny's formulas, always on [0, 1] (its bounce curves are only right for
// a start of 0, and its expo curves miss the ends by 2^-10, hence the pinning
// in EvaluateEase).
[[gnu::always_inline]] inline float RunTweeny(Ease ease, float t) {
    using E = tweeny::easing;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return Run(E::sinusoidalIn, t);
        case Ease::OutSine: return Run(E::sinusoidalOut, t);
        case Ease::InOutSine: return Run(E::sinusoidalInOut, t);
        case Ease::InQuad: return Run(E::quadraticIn, t);
        case Ease::OutQuad: return Run(E::quadraticOut, t);
        case Ease::InOutQuad: return Run(E::quadraticInOut, t);
        case Ease::InCubic: return Run(E::cubicIn, t);
        case Ease::OutCubic: return Run(E::cubicOut, t);
        case Ease::InOutCubic: return Run(E::cubicInOut, t);
        case Ease::InQuart: return Run(E::quarticIn, t);
        case Ease::OutQuart: return Run(E::quarticOut, t);
        case Ease::InOutQuart: return Run(E::quarticInOut, t);
        case Ease::InQuint: return Run(E::quinticIn, t);
        case Ease::OutQuint: return Run(E::quinticOut, t);
        case Ease::InOutQuint: return Run(E::quinticInOut, t);
        case Ease::InExpo: return Run(E::exponentialIn, t);
        case Ease::OutExpo: return Run(E::exponentialOut, t);
        case Ease::InOutExpo: return Run(E::exponentialInOut, t);
        case Ease::InCirc: return Run(E::circularIn, t);
        case Ease::OutCirc: return Run(E::circularOut, t);
        case Ease::InOutCirc: return Run(E::circularInOut, t);
        case Ease::InBack: return Run(E::backIn, t);
        case Ease::OutBack: return Run(E::backOut, t);
        case Ease::InOutBack: return Run(E::backInOut, t);
        case Ease::InElastic: return Run(E::elasticIn, t);
        case Ease::OutElastic: return Run(E::elasticOut, t);
        case Ease::InOutElastic: return Run(E::elasticInOut, t);
        case Ease::InBounce: return Run(E::bounceIn, t);
        case Ease::OutBounce: return Run(E::bounceOut, t);
        case Ease::InOutBounce: return Run(E::bounceInOut, t);
    }
    // Reached only by a value outside the enum, which then behaves as Linear.
    return t;
}

// Indexed by the enum's numeric value, so the order must match Ease: OutQuad is 5 and kNames[5] is
// "OutQuad". The array's size also sets how many functions the table below holds.
constexpr std::array<std::string_view, 31> kNames = {
    "Linear",     "InSine",     "OutSine",      "InOutSine",  "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",    "OutCubic",   "InOutCubic",   "InQuart",    "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",   "InOutQuint", "InExpo",       "OutExpo",    "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc",  "InBack",     "OutBack",      "InOutBack",  "InElastic", "OutElastic", "InOutElastic",
    "InBounce",   "OutBounce",  "InOutBounce",
};
}  // namespace

float EvaluateEase(Ease ease, float progress) {
    // The negated test is true for NaN as well as for zero and below, so NaN never reaches tweeny.
    if (!(progress > 0.0f)) return 0.0f;  // also NaN
    if (progress >= 1.0f) return 1.0f;
    return RunTweeny(ease, progress);
}

namespace detail {
namespace {
// The easing is a template argument, which gives each one its own function with the plain
// signature EaseFunction needs. The end checks repeat those of EvaluateEase so that both give the
// same values.
template <Ease E>
float Pinned(float progress) {
    if (!(progress > 0.0f)) return 0.0f;
    if (progress >= 1.0f) return 1.0f;
    return RunTweeny(E, progress);  // E is a constant here: the switch folds away
}

// Expands the indices 0, 1, 2 and so on into the addresses of Pinned for the easings with those
// values, so entry 5 is the function for OutQuad.
template <std::size_t... I>
constexpr std::array<EaseFunction, sizeof...(I)> MakeTable(std::index_sequence<I...>) {
    return {&Pinned<static_cast<Ease>(I)>...};
}
constexpr auto kFunctions = MakeTable(std::make_index_sequence<kNames.size()>());
}  // namespace

EaseFunction EaseFunctionFor(Ease ease) {
    const auto index = static_cast<std::size_t>(ease);
    // A value outside the enum gets entry 0, Linear, so callers never receive a null pointer.
    return index < kFunctions.size() ? kFunctions[index] : kFunctions[0];
}
}  // namespace detail

std::string_view EaseName(Ease ease) {
    const auto index = static_cast<std::size_t>(ease);
    return index < kNames.size() ? kNames[index] : std::string_view("Linear");
}

// The match is exact and case-sensitive: "outquad" yields nullopt. Unlike EaseName, an unknown
// name does not fall back to Linear.
std::optional<Ease> ParseEase(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

EaseCurve::EaseCurve(std::vector<EaseKey> keys) : keys_(std::move(keys)) {
    if (keys_.empty()) throw HostError("EaseCurve: a curve needs at least one key");
    for (const EaseKey& key : keys_) {
        if (!std::isfinite(key.time) || !std::isfinite(key.value))
            throw HostError("EaseCurve: key times and values must be finite");
        // Only NaN is refused here, since an infinite tangent is the legal mark of a step.
        if (std::isnan(key.inTangent) || std::isnan(key.outTangent))
            throw HostError("EaseCurve: key tangents must be numbers");
    }
    // Stable, so keys sharing a time keep the order they were given in. Between the ends, such a
    // pair makes a jump: the curve approaches the first key's value and continues from the last
    // one's.
    std::stable_sort(keys_.begin(), keys_.end(), [](const EaseKey& a, const EaseKey& b) { return a.time < b.time; });
}

// With a slope of 1 at both keys the Hermite terms cancel down to s itself.
EaseCurve EaseCurve::Linear() { return EaseCurve({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}}); }

float EaseCurve::Evaluate(float time) const {
    // NaN also lands here and reads the first key. Past these two checks the time lies strictly
    // inside the curve, so the search below finds a key that has another before it.
    if (!(time > keys_.front().time)) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const EaseKey& key) { return t < key.time; });
    const EaseKey& b = *next;
    const EaseKey& a = *(next - 1);
    const float span = b.time - a.time;
    if (!(span > 0.0f)) return b.value;
    // Either side being infinite is enough to make the segment a step. Without this exit the
    // infinity would enter the sum below and give an infinite or NaN result.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    const float s = (time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor span. For
    // keys (0, 0) and (1, 1) with zero tangents, time 0.25 gives h01 = 0.15625, which is the
    // result.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace host
