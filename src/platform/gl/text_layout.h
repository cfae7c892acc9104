#pragma once

#include <string_view>
#include <vector>

#include "host/math.h"
#include "host/ui/graphic.h"
#include "host/ui/rect.h"

namespace platform::gl {

class FontAtlas;

// One glyph placed in the plane (y up), with its texture corners: `uvTop` is
// the texture coordinate of the quad's top edge.
struct PlacedGlyph {
    host::Rect rect;
    host::Vec2 uvTopLeft{0.0f};
    host::Vec2 uvBottomRight{0.0f};
};

// Lays text out in lines ('\n' breaks) at a size (the height of a line's
// ascent to descent, in the caller's units), aligned inside a rectangle:
// left, centre or right; top, middle or bottom. Text too large for the
// rectangle overflows it about the alignment point, as labels do. Appends
// to `out`; returns the size of the text block.
host::Vec2 LayoutText(const FontAtlas& font, std::string_view text, float size, host::TextAlignment alignment,
                      const host::Rect& area, std::vector<PlacedGlyph>& out);

// The size of the text block LayoutText would make, placing nothing.
host::Vec2 MeasureText(const FontAtlas& font, std::string_view text, float size);

// The size to lay the text out at so that it is no wider than `maxWidth`:
// `size` itself when it fits or when maxWidth is 0 or less, else smaller in
// proportion (the layout is linear in the size).
float FitTextSize(const FontAtlas& font, std::string_view text, float size, float maxWidth);

}  // namespace platform::gl
