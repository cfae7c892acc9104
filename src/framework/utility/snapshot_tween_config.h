#pragma once

#include <memory>
#include <string>

#include "framework/utility/coordinate_space.h"
#include "host/assets/codecs.h"
#include "host/tweens/ease.h"

namespace Lumfield::Ostrel::Common::Snapshotting {

// Per-channel settings of a tween into a snapshot. Shared by reference
// (std::shared_ptr): every builder and component holding the same config
// sees a change made through any of them. The fluent setters return the
// config itself.
class SnapshotTweenConfig {
public:
    // Authored by the property names ("Duration", "PositionTweenEnabled",
    // ...); eases by name ("Linear", "OutQuad", ...).
    static const host::TypeDescription& Describe();

    explicit SnapshotTweenConfig(float duration = 1.0f, bool positionTweenEnabled = true,
                                 CoordinateSpace positionSpace = CoordinateSpace::Self,
                                 host::Ease positionEase = host::Ease::Linear, bool positionSnapping = false,
                                 bool rotationTweenEnabled = true, CoordinateSpace rotationSpace = CoordinateSpace::Self,
                                 host::Ease rotationEase = host::Ease::Linear, bool localScaleTweenEnabled = true,
                                 host::Ease localScaleEase = host::Ease::Linear)
        : duration_(duration),
          positionTweenEnabled_(positionTweenEnabled),
          positionSpace_(positionSpace),
          positionEase_(positionEase),
          positionSnapping_(positionSnapping),
          rotationTweenEnabled_(rotationTweenEnabled),
          rotationSpace_(rotationSpace),
          rotationEase_(rotationEase),
          localScaleTweenEnabled_(localScaleTweenEnabled),
          localScaleEase_(localScaleEase) {}

    // `config` itself, or a fresh config with the defaults when it is null.
    static std::shared_ptr<SnapshotTweenConfig> OrDefaults(std::shared_ptr<SnapshotTweenConfig> config) {
        return config ? std::move(config) : std::make_shared<SnapshotTweenConfig>();
    }

    // Seconds.
    float Duration() const { return duration_; }
    // Position
    bool PositionTweenEnabled() const { return positionTweenEnabled_; }
    CoordinateSpace PositionSpace() const { return positionSpace_; }
    host::Ease PositionEase() const { return positionEase_; }
    // Snaps the tweened position to whole numbers.
    bool PositionSnapping() const { return positionSnapping_; }
    // Rotation
    bool RotationTweenEnabled() const { return rotationTweenEnabled_; }
    CoordinateSpace RotationSpace() const { return rotationSpace_; }
    host::Ease RotationEase() const { return rotationEase_; }
    // Local Scale (scale is always tweened as local scale)
    bool LocalScaleTweenEnabled() const { return localScaleTweenEnabled_; }
    host::Ease LocalScaleEase() const { return localScaleEase_; }

    SnapshotTweenConfig& SetDuration(float duration) { return duration_ = duration, *this; }
    SnapshotTweenConfig& SetPositionTweenEnabled(bool enabled) { return positionTweenEnabled_ = enabled, *this; }
    SnapshotTweenConfig& SetPositionSpace(CoordinateSpace space) { return positionSpace_ = space, *this; }
    SnapshotTweenConfig& SetPositionEase(host::Ease ease) { return positionEase_ = ease, *this; }
    SnapshotTweenConfig& SetPositionSnapping(bool snapping) { return positionSnapping_ = snapping, *this; }
    SnapshotTweenConfig& SetRotationTweenEnabled(bool enabled) { return rotationTweenEnabled_ = enabled, *this; }
    SnapshotTweenConfig& SetRotationSpace(CoordinateSpace space) { return rotationSpace_ = space, *this; }
    SnapshotTweenConfig& SetRotationEase(host::Ease ease) { return rotationEase_ = ease, *this; }
    SnapshotTweenConfig& SetLocalScaleTweenEnabled(bool enabled) { return localScaleTweenEnabled_ = enabled, *this; }
    SnapshotTweenConfig& SetLocalScaleEase(host::Ease ease) { return localScaleEase_ = ease, *this; }
    // The position, rotation and local-scale eases.
    SnapshotTweenConfig& SetAllEase(host::Ease ease);
    // The position and rotation spaces (scale has none).
    SnapshotTweenConfig& SetAllSpace(CoordinateSpace space);
    // The three enabled flags.
    SnapshotTweenConfig& SetAllTweensEnabled(bool enabled);

private:
    float duration_;
    bool positionTweenEnabled_;
    CoordinateSpace positionSpace_;
    host::Ease positionEase_;
    bool positionSnapping_;
    bool rotationTweenEnabled_;
    CoordinateSpace rotationSpace_;
    host::Ease rotationEase_;
    bool localScaleTweenEnabled_;
    host::Ease localScaleEase_;
};

}  // namespace Lumfield::Ostrel::Common::Snapshotting

// A shared config field is authored inline as the config's own fields; an
// unset or null field holds a config with the defaults, never nothing.
template <>
struct host::Codec<std::shared_ptr<Lumfield::Ostrel::Common::Snapshotting::SnapshotTweenConfig>> {
    using Config = Lumfield::Ostrel::Common::Snapshotting::SnapshotTweenConfig;
    static std::string TypeName() { return "SnapshotTweenConfig"; }
    static void Decode(const JsonValue& value, std::shared_ptr<Config>& out, DecodeContext& context);
    static std::string Dump(const std::shared_ptr<Config>& value);
};
