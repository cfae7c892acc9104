/*
 * Turns labels, images and open drop-down lists into coloured quads appended to the caller's
 * QuadList. Text goes through LayoutText into a shared glyph list, and those glyphs become quads
 * flagged as distance field. Plain rectangles go in unflagged, with both atlas corners on the
 * font's solid spot. Nothing is drawn here, but the order of appending matters: quads of one list
 * are drawn in that order.
 */
#include "platform/gl/label_quads.h"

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

// Scratch storage kept between labels to spare allocations, one list per thread. Its users clear
// it before a layout and read it before the next one.
thread_local std::vector<PlacedGlyph> t_glyphs;

void AppendGlyphs(const std::vector<PlacedGlyph>& glyphs, host::Color color, QuadList& out) {
    for (const PlacedGlyph& g : glyphs) out.AddRect(g.rect.min, g.rect.max, g.uvTopLeft, g.uvBottomRight, color, true);
}

// Replaces the colour's alpha instead of multiplying it, so callers pass the finished opacity.
host::Color WithAlpha(host::Color color, float alpha) { return {color.r, color.g, color.b, alpha}; }

// The scale the transforms between a widget and its canvas put on its text.
float SubtreeScale(const host::SceneObject& object, const host::SceneObject& canvas) {
    float scale = 1.0f;
    // Climbs the parents and stops short of the canvas, whose own scale is not counted here. A
    // label scaled 0.5 under a panel scaled 3 gives 1.5. The absolute value keeps the text size
    // positive under a flipped transform.
    for (const host::SceneObject* o = &object; o && o != &canvas; o = o->Parent())
        scale *= std::abs(o->GetTransform().LocalScale().y);
    return scale;
}

// The widget's rectangle in screen pixels; false when it has none.
bool ScreenRectOf(const host::Graphic& graphic, const host::Canvas& canvas, int width, int height, host::Rect& rect) {
    const host::SceneObject& object = graphic.GetSceneObject();
    // A graphic on the canvas object itself covers the whole screen, whatever its own transform
    // says.
    if (&object == &canvas.GetSceneObject()) {
        rect = {host::Vec2(0.0f), host::Vec2(static_cast<float>(width), static_cast<float>(height))};
        return true;
    }
    const host::RectTransform* transform = object.GetComponent<host::RectTransform>();
    if (!transform) return false;
    rect = transform->ScreenRect();
    return true;
}

void AppendOpenList(const FontAtlas& font, const host::Dropdown& dropdown, QuadList& out) {
    const float alpha = host::CanvasGroup::EffectiveAlpha(dropdown.GetSceneObject());
    if (alpha <= 0.0f) return;
    const host::Vec2 solid = font.SolidUv();
    const host::Color row{0.97f, 0.97f, 0.96f, alpha};
    const host::Color selected{0.84f, 0.89f, 0.95f, alpha};
    const host::Color text{0.12f, 0.12f, 0.12f, alpha};
    const auto& options = dropdown.Options();
    for (std::size_t i = 0; i < options.size(); ++i) {
        const host::Rect r = dropdown.OptionRect(static_cast<int>(i));
        out.AddRect(r.min, r.max, solid, solid, static_cast<int>(i) == dropdown.Value() ? selected : row, false);
        // Margin and text follow the row's height: a row 40 pixels high gets 10 pixels free at the
        // left and right and text of size 20.
        const float inset = r.Size().y * 0.25f;
        const host::Rect inner{{r.min.x + inset, r.min.y}, {r.max.x - inset, r.max.y}};
        t_glyphs.clear();
        LayoutText(font, options[i], r.Size().y * 0.5f, host::TextAlignment::Left, inner, t_glyphs);
        AppendGlyphs(t_glyphs, text, out);
    }
}

}  // namespace

void AppendWorldLabel(const FontAtlas& font, const host::TextLabel& label, QuadList& out) {
    const float alpha = label.EffectiveAlpha();
    if (alpha <= 0.0f || label.Text().empty()) return;
    t_glyphs.clear();
    // The font size goes in unscaled, so the glyphs are laid out in the object's own units; the
    // matrix below brings in its position, rotation and scale.
    LayoutText(font, label.Text(), label.FontSize(), label.Alignment(), host::Rect{}, t_glyphs);
    const host::Mat4 toWorld = label.GetTransform().LocalToWorldMatrix();
    const host::Color color = WithAlpha(label.GetColor(), alpha);
    for (const PlacedGlyph& g : t_glyphs) {
        // The corner order has to be the one QuadList::Add takes, or the glyph would come out
        // turned or mirrored.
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
        if (!ScreenRectOf(*graphic, *canvas.canvas, screenWidth, screenHeight, rect)) continue;
        const host::Color color = WithAlpha(graphic->GetColor(), alpha);
        if (const auto* label = dynamic_cast<const host::TextLabel*>(graphic)) {
            if (label->Text().empty()) continue;
            t_glyphs.clear();
            // Font size 14 on a canvas scaled 2, under transforms that come to 0.5, is laid out at
            // 14 pixels.
            const float size = label->FontSize() * canvasScale *
                               SubtreeScale(label->GetSceneObject(), canvas.canvas->GetSceneObject());
            LayoutText(font, label->Text(), size, label->Alignment(), rect, t_glyphs);
            AppendGlyphs(t_glyphs, color, out);
        } else {
            out.AddRect(rect.min, rect.max, font.SolidUv(), font.SolidUv(), color, false);
        }
    }
    for (const host::Dropdown* dropdown : canvas.openLists) AppendOpenList(font, *dropdown, out);
}

}  // namespace platform::gl
