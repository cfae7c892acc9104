/*
 * Finds the object that a touch lands on. Canvases are ordered from front to back and searched in
 * turn until one gives a hit. Within a canvas, a depth-first walk carries the layout rectangle and
 * transform map down the tree, and later hits overwrite earlier ones because they are drawn on
 * top. An expanded drop-down overrides that result for its whole canvas.
 */
#include "host/ui/widget_raycast.h"

#include <algorithm>
#include <typeinfo>

#include "host/host.h"
#include "host/ui/canvas.h"
#include "host/ui/dropdown.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"

namespace host {

namespace {

// Shared by the whole walk of one canvas. The two results stay apart so that a widget drawn after
// an expanded drop-down cannot displace it.
struct CanvasSearch {
    Vec2 point;  // canvas units
    SceneObject* topmost = nullptr;
    SceneObject* cover = nullptr;  // a shown drop-down list
};

// Depth first in drawing order, laying rectangles out on the way down.
void Search(SceneObject& object, const Rect& parentLayout, const RectMap& parentMap, CanvasSearch& search) {
    // An inactive object hides its whole subtree from the search.
    if (!object.ActiveInHierarchy()) return;
    const RectTransform* rect = nullptr;
    const Graphic* graphic = nullptr;
    const Dropdown* dropdown = nullptr;
    // Exact types, not dynamic_cast: a search visits every component of
    // every widget, and the widget kinds are final.
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& c = object.ComponentAt(i);
        if (!c.IsAlive()) continue;
        const std::type_info& type = typeid(c);
        if (type == typeid(RectTransform)) {
            if (!rect) rect = static_cast<const RectTransform*>(&c);
        } else if (type == typeid(Image) || type == typeid(TextLabel)) {
            if (!graphic) graphic = static_cast<const Graphic*>(&c);
        } else if (type == typeid(Dropdown)) {
            if (!dropdown) dropdown = static_cast<const Dropdown*>(&c);
        } else if (type == typeid(CanvasGroup)) {
            const auto& group = static_cast<const CanvasGroup&>(c);
            // Drops the children too. Hits are recorded only after this loop, so the group's place
            // among the components does not matter.
            if (group.Enabled() && !group.BlocksRaycasts()) return;
        } else if (type == typeid(Canvas)) {
            return;  // a canvas of its own
        }
    }
    // Without a RectTransform the object is transparent to layout: children get the parent's
    // rectangle and map, as in RectTransform::CanvasRect.
    Rect layout = parentLayout;
    RectMap map = parentMap;
    if (rect) {
        layout = rect->LayoutIn(parentLayout);
        // The local map goes first, then the ancestors' combined one. Layouts stay untransformed
        // on the way down, otherwise a scale would be applied twice.
        map = rect->LocalMap(layout).Then(parentMap);
    }
    if (graphic && rect && graphic->RaycastTarget() && graphic->IsActiveAndEnabled() &&
        map.Apply(layout).Contains(search.point))
        search.topmost = &object;
    // The point is not tested, because an expanded list also takes the clicks outside its rows.
    if (dropdown && dropdown->IsExpanded() && dropdown->IsActiveAndEnabled()) search.cover = &object;
    for (std::size_t i = 0; i < object.ChildCount(); ++i) Search(object.ChildAt(i), layout, map, search);
}

SceneObject* SearchCanvas(const Canvas& canvas, Vec2 screenPoint) {
    SceneObject& root = canvas.GetSceneObject();
    if (const CanvasGroup* group = root.GetComponent<CanvasGroup>(); group && group->Enabled() && !group->BlocksRaycasts())
        return nullptr;
    // Pixels become canvas units: with a scale factor of 2, pixel 700 is unit 350.
    CanvasSearch search{screenPoint / canvas.ScaleFactor()};
    const Rect whole = canvas.CanvasRect();
    for (std::size_t i = 0; i < root.ChildCount(); ++i) Search(root.ChildAt(i), whole, RectMap{}, search);
    // The root's own graphic lies behind its children, so it counts only when none of them was
    // hit. It is tested against the whole canvas.
    if (const Graphic* own = root.GetComponent<Graphic>();
        !search.topmost && own && own->RaycastTarget() && own->IsActiveAndEnabled() && whole.Contains(search.point))
        search.topmost = &root;
    return search.cover ? search.cover : search.topmost;
}

}  // namespace

SceneObject* FindWidgetAt(Host& host, Vec2 screenPoint) {
    std::vector<const Canvas*> canvases;
    const auto& raycasters = host.Input().TouchRaycasters();
    // Latest first, so that the stable sort leaves later ones on top among equals.
    for (auto it = raycasters.rbegin(); it != raycasters.rend(); ++it)
        if (const Canvas* canvas = (*it)->GetComponent<Canvas>(); canvas && canvas->IsActiveAndEnabled())
            canvases.push_back(canvas);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortingOrder() > b->SortingOrder(); });
    // The first hit ends the search, so an expanded list also keeps touches from the canvases
    // behind it.
    for (const Canvas* canvas : canvases)
        if (SceneObject* hit = SearchCanvas(*canvas, screenPoint)) return hit;
    return nullptr;
}

}  // namespace host
