/*
 * Turns UTF-8 text into positioned glyph rectangles in two passes: line widths are summed first at
 * the font's bake size, then a pen walks the same characters and places quads from those widths.
 * Both passes must treat kerning, advances and line breaks alike, or aligned lines drift.
 * Measuring and layout compute the block size with the same formula, so a change to one belongs in
 * the other too.
 */
#include "platform/gl/text_layout.h"

#include <algorithm>

#include "host/core/utf8.h"
#include "platform/gl/font_atlas.h"

namespace platform::gl {

namespace {

int Column(host::TextAlignment a) {
    switch (a) {
        case host::TextAlignment::TopLeft:
        case host::TextAlignment::Left:
        case host::TextAlignment::BottomLeft: return 0;
        case host::TextAlignment::TopRight:
        case host::TextAlignment::Right:
        case host::TextAlignment::BottomRight: return 2;
        default: return 1;
    }
}

int Row(host::TextAlignment a) {
    switch (a) {
        case host::TextAlignment::TopLeft:
        case host::TextAlignment::Top:
        case host::TextAlignment::TopRight: return 0;
        case host::TextAlignment::BottomLeft:
        case host::TextAlignment::Bottom:
        case host::TextAlignment::BottomRight: return 2;
        default: return 1;
    }
}

// Widths of each line, in pixels at the bake size.
std::vector<float> LineWidths(const FontAtlas& font, const std::u32string& text) {
    // Starts with one line, so empty text still has a width to align by and the line count less
    // one never wraps below zero.
    std::vector<float> widths{0.0f};
    const Glyph* previous = nullptr;
    for (char32_t c : text) {
        if (c == U'\n') {
            widths.push_back(0.0f);
            // No kerning across a line break.
            previous = nullptr;
            continue;
        }
        const Glyph& g = font.GlyphFor(c);
        if (previous) widths.back() += font.Kerning(*previous, g);
        widths.back() += g.advance;
        previous = &g;
    }
    return widths;
}

}  // namespace

host::Vec2 MeasureText(const FontAtlas& font, std::string_view text, float size) {
    const std::vector<float> widths = LineWidths(font, host::DecodeUtf8(text));
    const float scale = size / font.BakeSize();
    float blockWidth = 0.0f;
    for (float w : widths) blockWidth = std::max(blockWidth, w * scale);
    const float lineHeight = (font.Ascent() - font.Descent() + font.LineGap()) * scale;
    // The first line counts as the size itself and later ones add a line height, gap included:
    // three lines at size 10 with line height 12 are 34 tall.
    return {blockWidth, size + lineHeight * static_cast<float>(widths.size() - 1)};
}

float FitTextSize(const FontAtlas& font, std::string_view text, float size, float maxWidth) {
    // Written as a negation so that a NaN limit also leaves the size alone.
    if (!(maxWidth > 0.0f)) return size;
    const float width = MeasureText(font, text, size).x;
    // Size 20 that measures 200 wide comes out as 15 for a limit of 150.
    return width > maxWidth ? size * (maxWidth / width) : size;
}

host::Vec2 LayoutText(const FontAtlas& font, std::string_view text, float size, host::TextAlignment alignment,
                      const host::Rect& area, std::vector<PlacedGlyph>& out) {
    const std::u32string chars = host::DecodeUtf8(text);
    const float scale = size / font.BakeSize();
    const float lineHeight = (font.Ascent() - font.Descent() + font.LineGap()) * scale;
    const std::vector<float> widths = LineWidths(font, chars);
    float blockWidth = 0.0f;
    for (float w : widths) blockWidth = std::max(blockWidth, w * scale);
    const float blockHeight = size + lineHeight * static_cast<float>(widths.size() - 1);

    // The top of the block, then each line's baseline below it.
    const int row = Row(alignment);
    // y points up, so a bottom-aligned block starts its own height above the area's lower edge.
    const float top = row == 0   ? area.max.y
                      : row == 2 ? area.min.y + blockHeight
                                 : area.Center().y + blockHeight * 0.5f;
    const int column = Column(alignment);
    std::size_t line = 0;
    auto lineStart = [&](std::size_t index) {
        const float w = widths[index] * scale;
        return column == 0 ? area.min.x : column == 2 ? area.max.x - w : area.Center().x - w * 0.5f;
    };
    host::Vec2 pen(lineStart(0), top - font.Ascent() * scale);
    const Glyph* previous = nullptr;
    for (char32_t c : chars) {
        if (c == U'\n') {
            ++line;
            pen = host::Vec2(lineStart(line), pen.y - lineHeight);
            previous = nullptr;
            continue;
        }
        const Glyph& g = font.GlyphFor(c);
        if (previous) pen.x += font.Kerning(*previous, g) * scale;
        // A glyph without width adds no quad but still advances the pen and takes part in kerning.
        if (g.size.x > 0.0f) {
            const host::Vec2 min = pen + g.offset * scale;
            out.push_back({{min, min + g.size * scale}, g.uvMin, g.uvMax});
        }
        pen.x += g.advance * scale;
        previous = &g;
    }
    return {blockWidth, blockHeight};
}

}  // namespace platform::gl
