/*
 * Transfers a set of authored options onto a tween or a sequence. Both ApplySettings overloads
 * forward to the Apply template, which sets the delay, chooses between the custom curve and the
 * named ease, and then turns on speed-based timing if asked. The custom curve is held as plain
 * keyframes and converted to an easing curve on each call.
 */
#include "framework/utility/base_tween_settings.h"

#include "host/assets/describe.h"
#include "host/assets/host_enums.h"
#include "host/host.h"

namespace Lumfield::Ostrel::Common::Utility {

namespace {

// The curve's straight segments as an easing curve: each key's tangents are
// the slopes of the segments beside it, which keeps every segment straight.
host::EaseCurve ToEaseCurve(const host::AnimationCurve& curve) {
    const std::vector<host::Keyframe>& keys = curve.Keys();
    std::vector<host::EaseKey> out;
    out.reserve(keys.size());
    // Reads keys from and from + 1, so from must stay below the last index; both calls in the loop
    // check this first.
    const auto slope = [&](std::size_t from) {
        const float span = keys[from + 1].time - keys[from].time;
        // Two keys at the same time span nothing, so the slope is 0 instead of a division by zero.
        return span > 0.0f ? (keys[from + 1].value - keys[from].value) / span : 0.0f;
    };
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The first key has no segment before it and the last has none after it, so those outer
        // tangents are 0. Keys (0, 0), (0.5, 1) and (1, 1) give the middle key an incoming slope
        // of 2 and an outgoing slope of 0.
        const float in = i > 0 ? slope(i - 1) : 0.0f;
        const float outSlope = i + 1 < keys.size() ? slope(i) : 0.0f;
        out.push_back({keys[i].time, keys[i].value, in, outSlope});
    }
    return host::EaseCurve(std::move(out));
}

}  // namespace

const host::TypeDescription& BaseTweenSettings::Describe() {
    static const host::TypeDescription type = host::DescribeType<BaseTweenSettings>("BaseTweenSettings")
                                                  .Field("Duration", &BaseTweenSettings::Duration)
                                                  .Field("delay", &BaseTweenSettings::delay)
                                                  .Field("speedBased", &BaseTweenSettings::speedBased)
                                                  .Field("customCurve", &BaseTweenSettings::customCurve)
                                                  .Field("ease", &BaseTweenSettings::ease)
                                                  .Field("curve", &BaseTweenSettings::curve)
                                                  .Build();
    return type;
}

// The parameters share the members' names: inside each initializer's parentheses the name means
// the parameter. Only the keys of the given curve are kept.
BaseTweenSettings::BaseTweenSettings(float duration, float delay, bool speedBased, bool customCurve, host::Ease ease,
                                     const host::AnimationCurve& curve)
    : Duration(duration),
      delay(delay),
      speedBased(speedBased),
      customCurve(customCurve),
      ease(ease),
      curve(curve.Keys()) {}

template <class Tween>
Tween& BaseTweenSettings::Apply(Tween& tween) const {
    tween.SetDelay(delay);
    if (customCurve && !curve.empty()) {
        tween.SetEase(ToEaseCurve(host::AnimationCurve(curve)));
    } else {
        if (customCurve)
            host::Host::Current().Log().Warning(
                "BaseTweenSettings: customCurve is set but the curve has no keys; using the ease instead");
        tween.SetEase(ease);
    }
    // This only ever switches the option on; with the flag false, the tween's own setting stays as
    // it was.
    if (speedBased) tween.SetSpeedBased(true);
    return tween;
}

host::TweenHandle& BaseTweenSettings::ApplySettings(host::TweenHandle& tween) const { return Apply(tween); }
host::Sequence& BaseTweenSettings::ApplySettings(host::Sequence& tween) const { return Apply(tween); }

}  // namespace Lumfield::Ostrel::Common::Utility
