#pragma once

#include "host/math.h"
#include "host/scene/component.h"
#include "host/ui/rect.h"

namespace host {

class Canvas;
class TypeDescription;

// A scale then a shift in the plane: how a transform carries the points of
// a widget's subtree.
struct RectMap {
    Vec2 scale{1.0f};
    Vec2 offset{0.0f};

    Vec2 Apply(Vec2 p) const { return p * scale + offset; }
    Rect Apply(const Rect& r) const {
        const Vec2 a = Apply(r.min), b = Apply(r.max);
        return {glm::min(a, b), glm::max(a, b)};
    }
    // This map first, then `outer`.
    RectMap Then(const RectMap& outer) const { return {scale * outer.scale, offset * outer.scale + outer.offset}; }
};

// Places a widget inside its parent's rectangle (the nearest ancestor with a
// RectTransform, or the canvas's whole screen): the anchors are fractions of
// the parent's rectangle, the offsets are canvas units added to them.
//   min = parent.min + anchorMin * parent.size + offsetMin
//   max = parent.min + anchorMax * parent.size + offsetMax
// On top of that layout, the object's transform moves the widget by its
// local position (x, y, canvas units) and scales it by its local scale (x,
// y) about the pivot; ancestors' transforms carry their widgets' subtrees
// the same way (animations and tweens move panels like this). Rotation is
// not applied to the rectangle.
//
// The default is a 100 x 100 rectangle at the centre of its parent.
class RectTransform final : public Component {
public:
    // Authored: "anchorMin", "anchorMax", "offsetMin", "offsetMax", "pivot".
    static const TypeDescription& Describe();

    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    Vec2 OffsetMin() const { return offsetMin_; }
    Vec2 OffsetMax() const { return offsetMax_; }
    void SetOffsets(Vec2 min, Vec2 max) {
        offsetMin_ = min;
        offsetMax_ = max;
    }
    // The point scaling keeps fixed, as a fraction of the rectangle.
    Vec2 Pivot() const { return pivot_; }
    void SetPivot(Vec2 pivot) { pivot_ = pivot; }
    // Anchors at the parent's corners and no offsets: fills the parent.
    void Stretch() {
        SetAnchors(Vec2(0.0f), Vec2(1.0f));
        SetOffsets(Vec2(0.0f), Vec2(0.0f));
    }

    // Laid out in canvas units, before any transform.
    Rect LayoutRect() const;
    // Laid out inside a given parent rectangle.
    Rect LayoutIn(const Rect& parentLayout) const {
        const Vec2 size = parentLayout.Size();
        return {parentLayout.min + anchorMin_ * size + offsetMin_, parentLayout.min + anchorMax_ * size + offsetMax_};
    }
    // How this object's transform carries its subtree, given this layout.
    RectMap LocalMap(const Rect& ownLayout) const;
    // In canvas units, after this object's and its ancestors' transforms.
    Rect CanvasRect() const;
    // In screen pixels (origin bottom-left).
    Rect ScreenRect() const;

    // The canvas on this object or the nearest ancestor, or nullptr.
    Canvas* GetCanvas() const;

private:
    Vec2 anchorMin_{0.5f};
    Vec2 anchorMax_{0.5f};
    Vec2 offsetMin_{-50.0f};
    Vec2 offsetMax_{50.0f};
    Vec2 pivot_{0.5f};
};

}  // namespace host
