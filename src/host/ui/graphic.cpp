/*
 * Describes the visible widgets to the asset system and answers the two questions that depend on
 * the objects above them: how opaque a graphic is, and whether a label belongs to a canvas. Both
 * answers are worked out on each call and not stored here. Each description is a function-local
 * static, built on first use.
 */
#include "host/ui/graphic.h"

#include "host/assets/describe.h"
#include "host/assets/field_rules.h"
#include "host/scene/scene_object.h"
#include "host/ui/canvas.h"

namespace host {

// A colour alpha of 0.5 under enabled groups of 0.5 and 0.8 gives 0.2.
float Graphic::EffectiveAlpha() const { return color_.a * CanvasGroup::EffectiveAlpha(GetSceneObject()); }

bool TextLabel::IsWorldSpace() const { return GetSceneObject().GetComponentInParent<Canvas>(true) == nullptr; }

// The fields name the members themselves, while the operation goes through SetColor, which notes
// the draw change.
const TypeDescription& Graphic::Describe() {
    static const TypeDescription type = DescribeType<Graphic>("Graphic")
                                            .Field("color", &Graphic::color_)
                                            .Field("raycastTarget", &Graphic::raycastTarget_)
                                            .Operation("SetColor", &Graphic::SetColor)
                                            .Build();
    return type;
}

const TypeDescription& Image::Describe() {
    static const TypeDescription type =
        DescribeType<Image>("Image").Base<Graphic>().Field("spritePath", &Image::spritePath_).Build();
    return type;
}

const TypeDescription& TextLabel::Describe() {
    // Base<Graphic> brings in the colour and touch fields. The rule on maxWidth admits 0, which
    // means no limit.
    static const TypeDescription type = DescribeType<TextLabel>("TextLabel")
                                            .Base<Graphic>()
                                            .Field("text", &TextLabel::text_)
                                            .Field("fontSize", &TextLabel::fontSize_)
                                            .Field("alignment", &TextLabel::alignment_)
                                            .Field("maxWidth", &TextLabel::maxWidth_, MustNotBeNegative)
                                            .Field("upright", &TextLabel::upright_)
                                            .Operation("SetText", &TextLabel::SetText)
                                            .Build();
    return type;
}

}  // namespace host
