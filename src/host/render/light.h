#pragma once

#include "host/assets/enum_table.h"
#include "host/render/color.h"
#include "host/render/render_lists.h"
#include "host/scene/component.h"

namespace host {

class TypeDescription;

enum class LightType { Directional, Point };
HOST_ENUM_NAMES(LightType, Directional, Point)

// A light for the renderer. A directional light shines along its object's
// forward axis; a point light from its position out to Range.
class Light final : public Component {
public:
    using FrameListsJoined = JoinsFrameLists<LightList>;
    // Authored: "type", "color", "intensity", "range".
    static const TypeDescription& Describe();

    LightType Type() const { return type_; }
    void SetType(LightType type) { type_ = type; }
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    float Intensity() const { return intensity_; }
    void SetIntensity(float intensity) { intensity_ = intensity; }
    float Range() const { return range_; }
    void SetRange(float range) { range_ = range; }

private:
    LightType type_ = LightType::Directional;
    Color color_ = colors::kWhite;
    float intensity_ = 1.0f;
    float range_ = 10.0f;
};

}  // namespace host
