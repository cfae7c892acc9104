#pragma once

#include <vector>

#include "host/animation/animation_curve.h"
#include "host/tweens/ease.h"
#include "host/tweens/tween.h"

namespace host {
class TypeDescription;
}

namespace Lumfield::Ostrel::Common::Utility {

// A small reusable set of tween options. Everything is zero or false (and
// the ease Linear) unless authored.
class BaseTweenSettings {
public:
    // Authored: "Duration", "delay", "speedBased", "customCurve", "ease" and
    // "curve" (keys {"time": t, "value": v}, straight lines between them).
    static const host::TypeDescription& Describe();

    BaseTweenSettings() = default;
    BaseTweenSettings(float duration, float delay, bool speedBased, bool customCurve, host::Ease ease,
                      const host::AnimationCurve& curve);

    // For the code that creates the tween; ApplySettings leaves it alone.
    float Duration = 0.0f;

    // Sets the start delay, the easing (the curve when customCurve is set,
    // else the ease) and, when asked, speed-based timing; returns the same
    // tween. A custom curve without keys falls back to the ease, with a
    // warning.
    host::TweenHandle& ApplySettings(host::TweenHandle& tween) const;
    host::Sequence& ApplySettings(host::Sequence& tween) const;

    float Delay() const { return delay; }
    bool SpeedBased() const { return speedBased; }
    bool CustomCurve() const { return customCurve; }
    host::Ease Ease() const { return ease; }
    host::AnimationCurve Curve() const { return host::AnimationCurve(curve); }

private:
    template <class Tween>
    Tween& Apply(Tween& tween) const;

    float delay = 0.0f;
    bool speedBased = false;
    bool customCurve = false;
    host::Ease ease = host::Ease::Linear;
    std::vector<host::Keyframe> curve;
};

}  // namespace Lumfield::Ostrel::Common::Utility
