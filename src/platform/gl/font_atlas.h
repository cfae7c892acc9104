#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/math.h"

namespace platform::gl {

// One glyph of the atlas, in atlas pixels at the bake size.
struct Glyph {
    host::Vec2 uvMin{0.0f};
    host::Vec2 uvMax{0.0f};
    // The bitmap's size and its offset from the pen (x right, y up), in pixels
    // at the bake size.
    host::Vec2 size{0.0f};
    host::Vec2 offset{0.0f};
    float advance = 0.0f;
    int index = 0;  // the font's glyph index, for kerning
};

// A TrueType font rasterised once, with stb_truetype, into one
// single-channel atlas of signed distance fields: 0.5 is the glyph's edge,
// so text stays sharp at any size. The atlas also holds a solid block for
// untextured quads (images, backgrounds), so text and rectangles share one
// texture and one draw call.
//
// Holds printable ASCII, Latin-1 and a few typographic signs; any other
// character draws as '?'.
//
// Baking takes tens of milliseconds, so the build bakes the game's atlas
// once (numbercubes-bake-font) into a file the game loads instead.
class FontAtlas {
public:
    // Throws std::runtime_error naming the file when it cannot be read or is
    // not a TrueType font.
    explicit FontAtlas(const std::filesystem::path& fontFile);
    // Loads the atlas from `bakedFile` when that holds one baked from these
    // very font bytes with these settings; bakes it otherwise (a missing,
    // stale or damaged file is no error: FromBakedFile() tells).
    FontAtlas(const std::filesystem::path& fontFile, const std::filesystem::path& bakedFile);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    // Frees the pixels once they are on the GPU: Pixels() is empty from then
    // on (and Save() throws); the glyphs and metrics stay.
    void ReleasePixels() { std::vector<std::uint8_t>().swap(pixels_); }

    // Pixel height (ascent to descent) the glyphs were baked at.
    float BakeSize() const { return bakeSize_; }
    // Above and below the baseline, and the distance between baselines, in
    // pixels at the bake size (descent is negative).
    float Ascent() const { return ascent_; }
    float Descent() const { return descent_; }
    float LineGap() const { return lineGap_; }

    // The glyph for a character: '?' for one the atlas does not hold.
    const Glyph& GlyphFor(char32_t codepoint) const;
    bool Holds(char32_t codepoint) const { return glyphs_.contains(codepoint); }
    // Extra advance between two glyphs, in pixels at the bake size.
    float Kerning(const Glyph& left, const Glyph& right) const;

    // The centre of the solid block, in texture coordinates.
    host::Vec2 SolidUv() const { return solidUv_; }

    // Whether this atlas came from a baked file rather than from the font.
    bool FromBakedFile() const { return fromBakedFile_; }
    // Writes the atlas for the constructor that loads one: into a file beside
    // `file`, then renamed over it, so a reader never sees half of it. Throws
    // std::runtime_error naming the file when it cannot be written.
    void Save(const std::filesystem::path& file) const;

private:
    void ReadFont(const std::filesystem::path& fontFile);
    void Bake(const std::filesystem::path& fontFile);
    bool LoadBaked(const std::filesystem::path& bakedFile);

    struct FontData;
    std::unique_ptr<FontData> font_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    float bakeSize_ = 0.0f;
    float scale_ = 0.0f;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineGap_ = 0.0f;
    std::unordered_map<char32_t, Glyph> glyphs_;
    const Glyph* fallback_ = nullptr;
    host::Vec2 solidUv_{0.0f};
    std::uint64_t fontHash_ = 0;
    bool fromBakedFile_ = false;
};

}  // namespace platform::gl
