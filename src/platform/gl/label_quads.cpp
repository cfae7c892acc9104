/*
 * Turns text labels, plain graphics and open drop-down lists into textured quads appended to a
 * QuadList. World labels are laid out in their own plane and moved into the world by a matrix,
 * while canvas widgets are placed directly in screen pixels. Both paths work out the alpha, fit
 * the text size, lay the glyphs out in a shared per-thread buffer and copy them out as quads.
 * Quads are appended in drawing order, so a caller that reorders them changes what covers what on
 * a canvas.
 */
#include "platform/gl/label_quads.h"

#include <algorithm>
#include <cmath>

#include "host/scene/scene_object.h"
#include "host/ui/canvas.h"
#include "host/ui/dropdown.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "platform/gl/font_atlas.h"
#include "platform/gl/text_layout.h"

namespace platform::gl {

namespace {

// Scratch space for one text at a time: each user clears it before a layout and reads it before
// the next. Clearing keeps the capacity, so later texts seldom allocate.
thread_local std::vector<PlacedGlyph> t_glyphs;

void AppendGlyphs(const std::vector<PlacedGlyph>& glyphs, host::Color color, QuadList& out) {
    for (const PlacedGlyph& g : glyphs) out.AddRect(g.rect.min, g.rect.max, g.uvTopLeft, g.uvBottomRight, color, true);
}

// Replaces the colour's own alpha instead of multiplying it, so callers pass the final value.
host::Color WithAlpha(host::Color color, float alpha) { return {color.r, color.g, color.b, alpha}; }

// The scale the transforms between a widget and its canvas put on its text.
float SubtreeScale(const host::SceneObject& object, const host::SceneObject& canvas) {
    float scale = 1.0f;
    // Stops short of the canvas's object, whose ScaleFactor() AppendCanvas multiplies in itself. A
    // label scaled 0.5 in a panel scaled 2 gives 0.5 * 2 = 1. The absolute value keeps a mirrored
    // object's text size positive.
    for (const host::SceneObject* o = &object; o && o != &canvas; o = o->Parent())
        scale *= std::abs(o->GetTransform().LocalScale().y);
    return scale;
}

// The widget's rectangle in screen pixels; false when it has none.
bool ScreenRectOf(const host::Graphic& graphic, const host::Canvas& canvas, int width, int height, host::Rect& rect) {
    const host::SceneObject& object = graphic.GetSceneObject();
    // A graphic on the canvas's own object fills the screen, whatever its transform says.
    if (&object == &canvas.GetSceneObject()) {
        rect = {host::Vec2(0.0f), host::Vec2(static_cast<float>(width), static_cast<float>(height))};
        return true;
    }
    const host::RectTransform* transform = object.GetComponent<host::RectTransform>();
    if (!transform) return false;
    rect = transform->ScreenRect();
    return true;
}

// Draws the visible options as rows, each a solid background followed by its text so that the text
// lies on top.
void AppendOpenList(const FontAtlas& font, const host::Dropdown& dropdown, QuadList& out) {
    const float alpha = host::CanvasGroup::EffectiveAlpha(dropdown.GetSceneObject());
    if (alpha <= 0.0f) return;
    const host::Vec2 solid = font.SolidUv();
    const host::Color row{0.97f, 0.97f, 0.96f, alpha};
    const host::Color selected{0.84f, 0.89f, 0.95f, alpha};
    const host::Color text{0.12f, 0.12f, 0.12f, alpha};
    const auto& options = dropdown.Options();
    const std::size_t first = static_cast<std::size_t>(dropdown.FirstVisibleOption());
    // With 6 options, the first visible 3 and room for 5, min(6, 3 + 5) ends the loop at 6, so
    // rows 3 to 5 are drawn.
    const std::size_t end = std::min(options.size(), first + static_cast<std::size_t>(dropdown.VisibleOptionCount()));
    for (std::size_t i = first; i < end; ++i) {
        const host::Rect r = dropdown.OptionRect(static_cast<int>(i));
        // Both texture corners are the same point, so the whole rectangle samples the middle of
        // the solid block.
        out.AddRect(r.min, r.max, solid, solid, static_cast<int>(i) == dropdown.Value() ? selected : row, false);
        // Sizes follow the row's height: a 40-pixel row insets its text by 10 on the left and
        // right and sets it at size 20.
        const float inset = r.Size().y * 0.25f;
        const host::Rect inner{{r.min.x + inset, r.min.y}, {r.max.x - inset, r.max.y}};
        t_glyphs.clear();
        LayoutText(font, options[i], r.Size().y * 0.5f, host::TextAlignment::Left, inner, t_glyphs);
        AppendGlyphs(t_glyphs, text, out);
    }
}

// An upright label's frame: its object's world position, the world's axes,
// and the smaller of the world scales along the object's own x and y axes.
host::Mat4 UprightToWorld(const host::Mat4& toWorld) {
    const float scale = std::min(glm::length(host::Vec3(toWorld[0])), glm::length(host::Vec3(toWorld[1])));
    host::Mat4 upright(scale);
    // The constructor above put the scale on the whole diagonal, w included; replacing the last
    // column sets the position and makes w 1 again.
    upright[3] = host::Vec4(host::Vec3(toWorld[3]), 1.0f);
    return upright;
}

}  // namespace

void AppendWorldLabel(const FontAtlas& font, const host::TextLabel& label, QuadList& out) {
    const float alpha = label.EffectiveAlpha();
    if (alpha <= 0.0f || label.Text().empty()) return;
    t_glyphs.clear();
    const float size = FitTextSize(font, label.Text(), label.FontSize(), label.MaxWidth());
    LayoutText(font, label.Text(), size, label.Alignment(), host::Rect{}, t_glyphs);
    const host::Mat4 objectToWorld = label.GetTransform().LocalToWorldMatrix();
    const host::Mat4 toWorld = label.Upright() ? UprightToWorld(objectToWorld) : objectToWorld;
    const host::Color color = WithAlpha(label.GetColor(), alpha);
    // Glyph rectangles lie in the label's plane at z = 0. The corners go round the rectangle
    // starting from its minimum, and each is transformed on its own, so a rotated label keeps its
    // shape.
    for (const PlacedGlyph& g : t_glyphs) {
        const host::Vec3 corners[4] = {
            host::Vec3(toWorld * host::Vec4(g.rect.min.x, g.rect.min.y, 0.0f, 1.0f)),
            host::Vec3(toWorld * host::Vec4(g.rect.max.x, g.rect.min.y, 0.0f, 1.0f)),
            host::Vec3(toWorld * host::Vec4(g.rect.max.x, g.rect.max.y, 0.0f, 1.0f)),
            host::Vec3(toWorld * host::Vec4(g.rect.min.x, g.rect.max.y, 0.0f, 1.0f)),
        };
        out.Add(corners, g.uvTopLeft, g.uvBottomRight, color, true);
    }
}

void AppendCanvas(const FontAtlas& font, const CanvasContents& canvas, int screenWidth, int screenHeight,
                  QuadList& out) {
    const float canvasScale = canvas.canvas->ScaleFactor();
    for (const host::Graphic* graphic : canvas.graphics) {
        const float alpha = graphic->EffectiveAlpha();
        if (alpha <= 0.0f) continue;
        host::Rect rect;
        // A widget without a rectangle is skipped, not drawn at a default place.
        if (!ScreenRectOf(*graphic, *canvas.canvas, screenWidth, screenHeight, rect)) continue;
        const host::Color color = WithAlpha(graphic->GetColor(), alpha);
        if (const auto* label = dynamic_cast<const host::TextLabel*>(graphic)) {
            if (label->Text().empty()) continue;
            t_glyphs.clear();
            const float toScreen = canvasScale * SubtreeScale(label->GetSceneObject(), canvas.canvas->GetSceneObject());
            // Font size and width limit are scaled alike, so the fit is made in screen pixels:
            // size 20 and width 100 at a factor of 1.5 become 30 and 150.
            const float size =
                FitTextSize(font, label->Text(), label->FontSize() * toScreen, label->MaxWidth() * toScreen);
            LayoutText(font, label->Text(), size, label->Alignment(), rect, t_glyphs);
            AppendGlyphs(t_glyphs, color, out);
        } else {
            out.AddRect(rect.min, rect.max, font.SolidUv(), font.SolidUv(), color, false);
        }
    }
    // Done after every graphic, so open lists cover widgets that come later in the scene order.
    for (const host::Dropdown* dropdown : canvas.openLists) AppendOpenList(font, *dropdown, out);
}

}  // namespace platform::gl
