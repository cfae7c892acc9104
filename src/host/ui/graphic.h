#pragma once

#include <string>
#include <utility>

#include "host/assets/enum_table.h"
#include "host/render/color.h"
#include "host/render/draw_changes.h"
#include "host/scene/component.h"
#include "host/ui/ui_lists.h"

namespace host {

class TypeDescription;

// Base of the visible widgets, Image and TextLabel. A graphic with
// RaycastTarget set takes touches inside its RectTransform's rectangle.
// What it shows besides its place is noted in DrawnState::Labels, its making
// and destroying in DrawnState::Graphics (host/render/draw_changes.h).
class Graphic : public Component {
public:
    // Images take these; text labels add their own.
    using FrameListsJoined = JoinsFrameLists<GraphicList>;
    // Authored: "color", "raycastTarget".
    static const TypeDescription& Describe();

    Color GetColor() const { return color_; }
    void SetColor(Color color) {
        if (color == color_) return;
        color_ = color;
        NoteDrawChange(*this, DrawnState::Labels);
    }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }

    // The colour's alpha times the canvas groups above (what is drawn).
    float EffectiveAlpha() const;

protected:
    // A kept pointer to a graphic may now point at another.
    void OnCreate() override { NoteDrawChange(*this, DrawnState::Graphics); }
    void OnDestroy() override { NoteDrawChange(*this, DrawnState::Graphics); }

private:
    // Only the host's widgets: touch searches tell them apart by exact type.
    friend class Image;
    friend class TextLabel;
    Graphic() = default;

    Color color_ = colors::kWhite;
    bool raycastTarget_ = true;
};

// A coloured rectangle, optionally showing a picture (path in the asset folder).
class Image final : public Graphic {
public:
    // Authored: "spritePath" (and the graphic's fields).
    static const TypeDescription& Describe();

    const std::string& SpritePath() const { return spritePath_; }
    void SetSpritePath(std::string path) { spritePath_ = std::move(path); }

private:
    std::string spritePath_;
};

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
HOST_ENUM_NAMES(TextAlignment, TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight)

// Text. Under a canvas it is laid out in its RectTransform's rectangle, with
// the font size in canvas units; elsewhere it stands in the world (a label
// on an object), centred on its object facing the object's -z side (towards
// a camera in front of the scene) with the font size in world units.
//
// MaxWidth, when above 0, is the widest the text may be, in the units of the
// font size: wider text is drawn at the size that makes it exactly that wide
// (it shrinks to fit; it never grows). An Upright label in the world is
// drawn in the world's x-y plane at its object's position, scaled by the
// smaller of its object's world x and y scales alone: squashing, stretching
// or turning the objects above it never distorts or turns the text.
class TextLabel final : public Graphic {
public:
    using FrameListsJoined = JoinsFrameLists<Graphic::FrameListsJoined, TextLabelList>;
    // Authored: "text", "fontSize", "alignment", "maxWidth", "upright" (and
    // the graphic's fields).
    static const TypeDescription& Describe();

    TextLabel() = default;
    explicit TextLabel(std::string text) : text_(std::move(text)) {}

    const std::string& Text() const { return text_; }
    void SetText(std::string text) { Set(text_, std::move(text)); }
    float FontSize() const { return fontSize_; }
    void SetFontSize(float size) { Set(fontSize_, size); }
    TextAlignment Alignment() const { return alignment_; }
    void SetAlignment(TextAlignment alignment) { Set(alignment_, alignment); }
    float MaxWidth() const { return maxWidth_; }
    void SetMaxWidth(float width) { Set(maxWidth_, width); }
    bool Upright() const { return upright_; }
    void SetUpright(bool upright) { Set(upright_, upright); }

    // True when no canvas is above it.
    bool IsWorldSpace() const;

private:
    template <class T>
    void Set(T& field, T value) {
        if (field == value) return;
        field = std::move(value);
        NoteDrawChange(*this, DrawnState::Labels);
    }

    std::string text_;
    float fontSize_ = 36.0f;
    TextAlignment alignment_ = TextAlignment::Center;
    float maxWidth_ = 0.0f;  // 0: no limit
    bool upright_ = false;
};

}  // namespace host
