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

}  // namespace platform::gl
