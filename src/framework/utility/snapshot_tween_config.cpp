/*
 * Holds the bulk setters of the tween config, its field table for authored data, and the codec for
 * configs held by shared pointer. That codec wraps the plain SnapshotTweenConfig codec and adds
 * the handling of null in both directions.
 */
#include "framework/utility/snapshot_tween_config.h"

#include "host/assets/describe.h"
#include "host/assets/host_enums.h"

namespace Lumfield::Ostrel::Common::Snapshotting {

SnapshotTweenConfig& SnapshotTweenConfig::SetAllEase(host::Ease ease) {
    positionEase_ = ease;
    rotationEase_ = ease;
    localScaleEase_ = ease;
    return *this;
}

SnapshotTweenConfig& SnapshotTweenConfig::SetAllSpace(CoordinateSpace space) {
    positionSpace_ = space;
    rotationSpace_ = space;
    return *this;
}

// Leaves spaces and eases alone, so switching the channels back on restores the earlier settings.
// With false, SnapshotTweenBuilder::Build returns an empty sequence.
SnapshotTweenConfig& SnapshotTweenConfig::SetAllTweensEnabled(bool enabled) {
    positionTweenEnabled_ = enabled;
    rotationTweenEnabled_ = enabled;
    localScaleTweenEnabled_ = enabled;
    return *this;
}

const host::TypeDescription& SnapshotTweenConfig::Describe() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const host::TypeDescription type =
        host::DescribeType<SnapshotTweenConfig>("SnapshotTweenConfig")
            .Field("Duration", &SnapshotTweenConfig::duration_)
            .Field("PositionTweenEnabled", &SnapshotTweenConfig::positionTweenEnabled_)
            .Field("PositionSpace", &SnapshotTweenConfig::positionSpace_)
            .Field("PositionEase", &SnapshotTweenConfig::positionEase_)
            .Field("PositionSnapping", &SnapshotTweenConfig::positionSnapping_)
            .Field("RotationTweenEnabled", &SnapshotTweenConfig::rotationTweenEnabled_)
            .Field("RotationSpace", &SnapshotTweenConfig::rotationSpace_)
            .Field("RotationEase", &SnapshotTweenConfig::rotationEase_)
            .Field("LocalScaleTweenEnabled", &SnapshotTweenConfig::localScaleTweenEnabled_)
            .Field("LocalScaleEase", &SnapshotTweenConfig::localScaleEase_)
            .Build();
    return type;
}

}  // namespace Lumfield::Ostrel::Common::Snapshotting

using Lumfield::Ostrel::Common::Snapshotting::SnapshotTweenConfig;

void host::Codec<std::shared_ptr<SnapshotTweenConfig>>::Decode(const JsonValue& value,
                                                               std::shared_ptr<SnapshotTweenConfig>& out,
                                                               DecodeContext& context) {
    // Decodes into a new object and replaces the pointer last, so a config already shared through
    // out is not altered, and out keeps its old value if decoding throws.
    auto config = std::make_shared<SnapshotTweenConfig>();
    if (!value.IsNull()) Codec<SnapshotTweenConfig>::Decode(value, *config, context);
    out = std::move(config);
}

// Decode reads "null" back as a default config, so a null pointer does not survive a round trip.
std::string host::Codec<std::shared_ptr<SnapshotTweenConfig>>::Dump(const std::shared_ptr<SnapshotTweenConfig>& value) {
    return value ? Codec<SnapshotTweenConfig>::Dump(*value) : "null";
}
