// The font atlas and text layout, without a GL context.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/gl/font_atlas.h"
#include "platform/gl/text_layout.h"
#include "support/temp_dir.h"

namespace {

using host::Rect;
using host::TextAlignment;
using host::Vec2;
using platform::gl::FontAtlas;
using platform::gl::LayoutText;
using platform::gl::PlacedGlyph;

// The font is baked once, on the first call, and shared by the tests that follow as the reference
// atlas. A function-local static puts off the work until a test asks for it, so a font that cannot
// be read fails inside a test and not before main.
const FontAtlas& Font() {
    static const FontAtlas font(NC_DEFAULT_FONT);
    return font;
}

TEST(FontAtlas, HoldsTheGameGlyphsAndDrawsUnknownOnesAsAQuestionMark) {
    const FontAtlas& font = Font();
    for (char32_t c : std::u32string(U"0123456789+x/*?\u00d7\u00f7\u2026 LVL")) EXPECT_TRUE(font.Holds(c)) << int(c);
    // Comparing addresses shows that an unknown character gets the very entry of '?', not merely a
    // glyph that looks the same.
    EXPECT_EQ(&font.GlyphFor(U'\U0001F642'), &font.GlyphFor(U'?'));
    EXPECT_GT(font.GlyphFor(U'8').size.x, 0.0f);
    EXPECT_EQ(font.GlyphFor(U' ').size.x, 0.0f) << "a space has no bitmap, only an advance";
    EXPECT_GT(font.GlyphFor(U' ').advance, 0.0f);
    // The solid block reads as fully inside.
    const Vec2 uv = font.SolidUv() * Vec2(static_cast<float>(font.Width()), static_cast<float>(font.Height()));
    // Texture coordinates times the atlas size give a position in pixels. Cut to whole numbers, it
    // indexes a row-major array of one byte a pixel: row times width plus column.
    EXPECT_EQ(font.Pixels()[static_cast<std::size_t>(uv.y) * font.Width() + static_cast<std::size_t>(uv.x)], 255);
}

TEST(FontAtlas, AFileThatIsNoFontFailsNamingIt) {
    testing_support::TempDir dir;
    testing_support::TempDir::WriteFile(dir / "broken.ttf", "not a font at all");
    // Two ways to fail: a file that reads well but holds no font, and one that does not exist.
    // Both must put the path in the message.
    for (const auto& file : {dir / "broken.ttf", dir / "missing.ttf"}) {
        try {
            FontAtlas font(file);
            // Reached only when the constructor returns normally. Without this line a font that
            // wrongly loaded would pass the test, since the check sits in the catch block.
            ADD_FAILURE() << "no error for " << file;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    }
}

// The default font with its line height (the 'hhea' table's ascender and
// descender) cut to a third: glyphs baked at the atlas's size come out three
// times as large, too many to pack.
std::string FontWithGlyphsTooLargeToPack() {
    std::string font = testing_support::TempDir::ReadFile(NC_DEFAULT_FONT);
    // Font files store numbers with the high byte first. Each char goes through uint8_t before the
    // shift, because a signed char of 0x80 or more would otherwise spread its sign bit over the
    // result.
    auto read16 = [&](std::size_t at) {
        return static_cast<std::uint16_t>(static_cast<std::uint8_t>(font.at(at)) << 8 |
                                          static_cast<std::uint8_t>(font.at(at + 1)));
    };
    auto write16 = [&](std::size_t at, std::uint16_t value) {
        font.at(at) = static_cast<char>(value >> 8);
        font.at(at + 1) = static_cast<char>(value & 0xff);
    };
    // An sfnt font starts with a 12-byte header holding the table count at byte 4. The 16-byte
    // table records follow, so record 2 starts at 12 + 32 = 44, with its four-letter tag first.
    const std::size_t tables = read16(4);
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t entry = 12 + 16 * i;
        if (font.compare(entry, 4, "hhea") != 0) continue;
        // Bytes 8 to 11 of a record are the table's offset from the start of the file, read here
        // as two 16-bit halves.
        const std::size_t hhea = static_cast<std::size_t>(read16(entry + 8)) << 16 | read16(entry + 10);
        // Both fields are signed, and a descender is usually negative, so the value passes through
        // int16_t before the division. A stored -300 reads as 65236; divided as signed it gives
        // -100, while divided unsigned it would give 21745.
        for (std::size_t field : {hhea + 4, hhea + 6})
            write16(field, static_cast<std::uint16_t>(static_cast<std::int16_t>(read16(field)) / 3));
        return font;
    }
    // The unchanged font still goes back to the caller, but the test is already marked as failed,
    // with the cause named.
    ADD_FAILURE() << "no hhea table in " << NC_DEFAULT_FONT;
    return font;
}

TEST(FontAtlas, AFontWhoseGlyphsDoNotFitTheAtlasFailsNamingIt) {
    testing_support::TempDir dir;
    testing_support::TempDir::WriteFile(dir / "large.ttf", FontWithGlyphsTooLargeToPack());
    try {
        FontAtlas font(dir / "large.ttf");
        ADD_FAILURE() << "the glyphs fitted after all";
    } catch (const std::runtime_error& e) {
        // The whole message is compared, so a font rejected for some other reason, such as damage
        // done by the patching above, does not count as a pass.
        EXPECT_EQ(std::string(e.what()), "the glyphs of " + (dir / "large.ttf").string() + " do not fit the text atlas");
    }
}

// Smallest rectangle around all the glyphs. It starts inside out, so the first glyph replaces both
// corners; an empty list returns that inverted rectangle, with min above max. Callers check the
// glyph count first.
Rect Extent(const std::vector<PlacedGlyph>& glyphs) {
    Rect r{Vec2(1e9f), Vec2(-1e9f)};
    for (const auto& g : glyphs) r = {glm::min(r.min, g.rect.min), glm::max(r.max, g.rect.max)};
    return r;
}

// Floats are compared exactly, since loading a saved atlas must give back the same values and not
// merely close ones. Pixels and font metrics are compared whole, glyph metrics for a sample of
// characters. Kerning is asked of each atlas with its own glyphs, paired with '1'.
bool SameAtlas(const FontAtlas& a, const FontAtlas& b) {
    if (a.Pixels() != b.Pixels() || a.Ascent() != b.Ascent() || a.Descent() != b.Descent() ||
        a.SolidUv() != b.SolidUv())
        return false;
    for (char32_t c : std::u32string(U"0123456789+x/?LV\u00d7 ")) {
        const auto &ga = a.GlyphFor(c), &gb = b.GlyphFor(c);
        if (ga.uvMin != gb.uvMin || ga.uvMax != gb.uvMax || ga.size != gb.size || ga.offset != gb.offset ||
            ga.advance != gb.advance || a.Kerning(ga, a.GlyphFor(U'1')) != b.Kerning(gb, b.GlyphFor(U'1')))
            return false;
    }
    return true;
}

// The game loads the atlas the build baked; a file that is missing, made
// from another font, cut short or not an atlas at all is baked afresh.
TEST(FontAtlas, ABakedFileLoadsAsTheSameAtlasAndAnyOtherFileIsBakedAfresh) {
    testing_support::TempDir dir;
    Font().Save(dir / "font.atlas");
    const FontAtlas loaded(NC_DEFAULT_FONT, dir / "font.atlas");
    EXPECT_TRUE(loaded.FromBakedFile());
    EXPECT_TRUE(SameAtlas(loaded, Font()));

    const std::string baked = testing_support::TempDir::ReadFile(dir / "font.atlas");
    std::string otherFont = baked;
    // Flipping one bit changes the byte whatever its value, and the file keeps its length, so the
    // hash alone tells it from a good one.
    otherFont[8] ^= 1;  // the font's hash
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut short", baked.substr(0, baked.size() / 2)},
        {"cut in its header", baked.substr(0, 20)},
        {"one byte too many", baked + "x"},
        {"from another font", otherFont},
        {"no atlas", "not an atlas at all"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        testing_support::TempDir::WriteFile(dir / "bad.atlas", c.bytes);
        const FontAtlas atlas(NC_DEFAULT_FONT, dir / "bad.atlas");
        // Two checks for each bad file: it was turned down, and the atlas baked in its place still
        // equals the reference.
        EXPECT_FALSE(atlas.FromBakedFile()) << c.what;
        EXPECT_TRUE(SameAtlas(atlas, Font())) << c.what;
    }
    EXPECT_FALSE(FontAtlas(NC_DEFAULT_FONT, dir / "missing.atlas").FromBakedFile());
    EXPECT_THROW(Font().Save(dir / "no/such/folder/font.atlas"), std::runtime_error);
}

TEST(TextLayout, AlignsTheBlockInsideItsRectangle) {
    const Rect area{{0.0f, 0.0f}, {400.0f, 200.0f}};
    struct Case {
        TextAlignment alignment;
        int column, row;  // 0 left/top, 1 centre, 2 right/bottom
    };
    const Case cases[] = {{TextAlignment::TopLeft, 0, 0},   {TextAlignment::Center, 1, 1},
                          {TextAlignment::Right, 2, 1},     {TextAlignment::BottomLeft, 0, 2},
                          {TextAlignment::Top, 1, 0},       {TextAlignment::BottomRight, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        std::vector<PlacedGlyph> glyphs;
        const Vec2 block = LayoutText(Font(), "LVL 12", 40.0f, c.alignment, area, glyphs);
        // Six characters but five quads, because the space moves the pen and draws nothing.
        ASSERT_EQ(glyphs.size(), 5u) << "one quad per visible glyph";
        const Rect ink = Extent(glyphs);
        EXPECT_NEAR(block.y, 40.0f, 1e-3f);
        // Ink sits within a few pixels of the aligned edge (side bearings).
        const float inkX[] = {ink.min.x, ink.Center().x, ink.max.x};
        const float areaX[] = {area.min.x, area.Center().x, area.max.x};
        // The y axis points up, so the top row compares the upper edges (max.y) and the bottom row
        // the lower ones (min.y). Case {2, 1} therefore checks the right edges in x and the
        // centres in y.
        const float inkY[] = {ink.max.y, ink.Center().y, ink.min.y};
        const float areaY[] = {area.max.y, area.Center().y, area.min.y};
        EXPECT_NEAR(inkX[c.column], areaX[c.column], 6.0f);
        // The line's 40-pixel box is taller than the letters in it, so ink at the top or bottom
        // may lie further from the edge than centred ink does.
        EXPECT_NEAR(inkY[c.row], areaY[c.row], c.row == 1 ? 8.0f : 14.0f);
        EXPECT_GT(ink.min.y, area.min.y - 1.0f);
        EXPECT_LT(ink.max.y, area.max.y + 1.0f);
    }
}

TEST(TextLayout, LinesStackDownwardsAndTheSizeScalesTheText) {
    std::vector<PlacedGlyph> one, two, big;
    LayoutText(Font(), "8", 20.0f, TextAlignment::Center, Rect{}, one);
    LayoutText(Font(), "8\n8", 20.0f, TextAlignment::Center, Rect{}, two);
    LayoutText(Font(), "8", 40.0f, TextAlignment::Center, Rect{}, big);
    ASSERT_EQ(two.size(), 2u);
    // With y pointing up, the lower edge of the first '8' must clear the upper edge of the second.
    EXPECT_GT(two[0].rect.min.y, two[1].rect.max.y) << "the second line is below the first";
    EXPECT_NEAR(big[0].rect.Size().y, one[0].rect.Size().y * 2.0f, 0.01f);
    EXPECT_NEAR(one[0].rect.Center().x, 0.0f, 0.5f) << "centred on the label's origin";
}

}  // namespace
