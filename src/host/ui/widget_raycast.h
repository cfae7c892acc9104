#pragma once

#include "host/math.h"

namespace host {

class Host;
class SceneObject;

// The object of the topmost widget under a screen point (pixels), or
// nullptr. Only canvases that are enabled, on active objects and carry an
// enabled TouchRaycaster take part, highest sorting order first (equal
// orders: the ray-caster enabled later first). Inside a canvas the widget
// drawn last (later in the scene order) is on top. A widget is an enabled
// Graphic with RaycastTarget set and a RectTransform whose screen rectangle
// holds the point; widgets under a CanvasGroup that does not block ray casts
// are passed over, and a drop-down list that shows its options covers its
// canvas.
SceneObject* FindWidgetAt(Host& host, Vec2 screenPoint);

}  // namespace host
