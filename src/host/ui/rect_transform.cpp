/*
 * Turns anchors, offsets and transforms into rectangles in two stages. Layout comes first and
 * ignores transforms: it resolves each parent rectangle up to the canvas. The scale-and-shift maps
 * of the object and its ancestors are then applied to that layout, and the canvas's scale factor
 * turns the result into pixels.
 */
#include "host/ui/rect_transform.h"

#include "host/assets/describe.h"
#include "host/scene/scene_object.h"
#include "host/ui/canvas.h"

namespace host {

Rect RectTransform::LayoutRect() const {
    const SceneObject& self = GetSceneObject();
    // A canvas's own object takes the canvas rectangle; its anchors and offsets play no part.
    if (const Canvas* canvas = self.GetComponent<Canvas>()) return canvas->CanvasRect();
    Rect parent;  // outside any canvas: an empty rectangle at the origin
    for (const SceneObject* o = self.Parent(); o; o = o->Parent()) {
        if (const Canvas* canvas = o->GetComponent<Canvas>()) {
            parent = canvas->CanvasRect();
            break;
        }
        // Ancestors without a RectTransform are skipped. The recursion ends at a canvas or at the
        // empty rectangle. In a parent from (0, 0) to (800, 600), the default anchors and offsets
        // give (350, 250) to (450, 350).
        if (const RectTransform* rect = o->GetComponent<RectTransform>()) {
            parent = rect->LayoutRect();
            break;
        }
    }
    return LayoutIn(parent);
}

RectMap RectTransform::LocalMap(const Rect& ownLayout) const {
    const Transform& t = GetTransform();
    const Vec2 scale(t.LocalScale());
    // The pivot is a fraction of the untransformed layout. For x from 0 to 100, pivot 0.5, scale 2
    // and position 10, the offset is 50 - 100 + 10 = -40, so the edges land on -40 and 160.
    const Vec2 pivot = ownLayout.min + pivot_ * ownLayout.Size();
    // pivot + (p - pivot) * scale + shift
    return {scale, pivot - pivot * scale + Vec2(t.LocalPosition())};
}

Rect RectTransform::CanvasRect() const {
    // This object's transform first, then each ancestor's, up to the canvas.
    RectMap map;
    // The order matters, since an outer scale must also multiply the inner shifts. The loop stops
    // before the canvas's object, so that object's transform is not applied. Each step lays out
    // its ancestors again, so the cost grows with depth.
    for (const SceneObject* o = &GetSceneObject(); o && !o->GetComponent<Canvas>(); o = o->Parent())
        if (const RectTransform* rect = o->GetComponent<RectTransform>())
            map = map.Then(rect->LocalMap(rect->LayoutRect()));
    return map.Apply(LayoutRect());
}

Rect RectTransform::ScreenRect() const {
    const Rect r = CanvasRect();
    const Canvas* canvas = GetCanvas();
    // Without a canvas, units count as pixels.
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    return {r.min * scale, r.max * scale};
}

Canvas* RectTransform::GetCanvas() const { return GetSceneObject().GetComponentInParent<Canvas>(true); }

const TypeDescription& RectTransform::Describe() {
    static const TypeDescription type = DescribeType<RectTransform>("RectTransform")
                                            .Field("anchorMin", &RectTransform::anchorMin_)
                                            .Field("anchorMax", &RectTransform::anchorMax_)
                                            .Field("offsetMin", &RectTransform::offsetMin_)
                                            .Field("offsetMax", &RectTransform::offsetMax_)
                                            .Field("pivot", &RectTransform::pivot_)
                                            .Operation("Stretch", &RectTransform::Stretch)
                                            .Build();
    return type;
}

}  // namespace host
