#include "host/ui/graphic.h"

#include "host/scene/scene_object.h"
#include "host/ui/canvas.h"

namespace host {

float Graphic::EffectiveAlpha() const { return color_.a * CanvasGroup::EffectiveAlpha(GetSceneObject()); }

bool TextLabel::IsWorldSpace() const { return GetSceneObject().GetComponentInParent<Canvas>(true) == nullptr; }

}  // namespace host
