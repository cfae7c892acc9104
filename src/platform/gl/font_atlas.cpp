#include "platform/gl/font_atlas.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <stb_rect_pack.h>
#include <stb_truetype.h>

namespace platform::gl {

namespace {

constexpr int kAtlasSize = 1024;
constexpr float kBakeSize = 48.0f;
// Distance field reach beyond the glyph's outline, in pixels at the bake
// size; the value falls by kDistanceScale per pixel from 128 at the edge.
constexpr int kPadding = 5;
constexpr unsigned char kOnEdge = 128;
constexpr float kDistanceScale = 128.0f / kPadding;
constexpr int kSolidBlock = 4;

std::vector<char32_t> Repertoire() {
    std::vector<char32_t> out;
    for (char32_t c = 0x20; c < 0x7f; ++c) out.push_back(c);
    for (char32_t c = 0xa0; c <= 0xff; ++c) out.push_back(c);
    for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2026, 0x2190, 0x2191, 0x2192,
                       0x2193, 0x2212, 0x2605, 0x2713, 0x261d})
        out.push_back(c);
    return out;
}

std::vector<unsigned char> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the font " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

struct FontAtlas::FontData {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
};

FontAtlas::FontAtlas(const std::filesystem::path& fontFile) : font_(std::make_unique<FontData>()) {
    font_->bytes = ReadFile(fontFile);
    const int offset = font_->bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(font_->bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font_->info, font_->bytes.data(), offset))
        throw std::runtime_error("not a TrueType font: " + fontFile.string());
    const stbtt_fontinfo& info = font_->info;

    bakeSize_ = kBakeSize;
    scale_ = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    ascent_ = static_cast<float>(ascent) * scale_;
    descent_ = static_cast<float>(descent) * scale_;
    lineGap_ = static_cast<float>(lineGap) * scale_;

    // Rasterise every glyph the font has, then pack the bitmaps.
    struct Baked {
        char32_t codepoint;
        unsigned char* sdf;
        int w, h, xoff, yoff;
        Glyph glyph;
    };
    std::vector<Baked> baked;
    for (char32_t c : Repertoire()) {
        const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
        if (index == 0 && c != U'?') continue;
        Baked b{c, nullptr, 0, 0, 0, 0, {}};
        b.sdf = stbtt_GetGlyphSDF(&info, scale_, index, kPadding, kOnEdge, kDistanceScale, &b.w, &b.h, &b.xoff,
                                  &b.yoff);
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
        b.glyph.advance = static_cast<float>(advance) * scale_;
        b.glyph.index = index;
        baked.push_back(b);
    }
    std::vector<stbrp_rect> rects(baked.size() + 1);
    for (std::size_t i = 0; i < baked.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        rects[i].w = baked[i].sdf ? baked[i].w + 1 : 0;  // a texel apart, so filtering never bleeds
        rects[i].h = baked[i].sdf ? baked[i].h + 1 : 0;
    }
    rects.back().id = -1;
    rects.back().w = rects.back().h = kSolidBlock + 1;
    std::vector<stbrp_node> nodes(kAtlasSize);
    stbrp_context packer;
    stbrp_init_target(&packer, kAtlasSize, kAtlasSize, nodes.data(), static_cast<int>(nodes.size()));
    // Rectangles that were not placed stand at an unusable far corner: give
    // up before copying anything.
    if (stbrp_pack_rects(&packer, rects.data(), static_cast<int>(rects.size())) != 1) {
        for (Baked& b : baked) stbtt_FreeSDF(b.sdf, nullptr);
        throw std::runtime_error("the glyphs of " + fontFile.string() + " do not fit the text atlas");
    }

    width_ = height_ = kAtlasSize;
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    const float texel = 1.0f / static_cast<float>(kAtlasSize);
    for (const stbrp_rect& r : rects) {
        if (r.id < 0) {
            for (int y = 0; y < kSolidBlock; ++y)
                for (int x = 0; x < kSolidBlock; ++x)
                    pixels_[static_cast<std::size_t>((r.y + y) * width_ + r.x + x)] = 255;
            solidUv_ = host::Vec2(static_cast<float>(r.x) + kSolidBlock * 0.5f, static_cast<float>(r.y) + kSolidBlock * 0.5f) * texel;
            continue;
        }
        Baked& b = baked[static_cast<std::size_t>(r.id)];
        if (b.sdf) {
            for (int y = 0; y < b.h; ++y)
                for (int x = 0; x < b.w; ++x)
                    pixels_[static_cast<std::size_t>((r.y + y) * width_ + r.x + x)] = b.sdf[y * b.w + x];
            b.glyph.uvMin = host::Vec2(static_cast<float>(r.x), static_cast<float>(r.y)) * texel;
            b.glyph.uvMax = host::Vec2(static_cast<float>(r.x + b.w), static_cast<float>(r.y + b.h)) * texel;
            b.glyph.size = host::Vec2(static_cast<float>(b.w), static_cast<float>(b.h));
            // stb's offsets point down from the baseline; ours point up.
            b.glyph.offset = host::Vec2(static_cast<float>(b.xoff), -static_cast<float>(b.yoff + b.h));
            stbtt_FreeSDF(b.sdf, nullptr);
        }
        glyphs_.emplace(b.codepoint, b.glyph);
    }
    const auto question = glyphs_.find(U'?');
    if (question == glyphs_.end()) throw std::runtime_error("the font " + fontFile.string() + " has no '?'");
    fallback_ = &question->second;
}

FontAtlas::~FontAtlas() = default;

const Glyph& FontAtlas::GlyphFor(char32_t codepoint) const {
    const auto found = glyphs_.find(codepoint);
    return found == glyphs_.end() ? *fallback_ : found->second;
}

float FontAtlas::Kerning(const Glyph& left, const Glyph& right) const {
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&font_->info, left.index, right.index)) * scale_;
}

}  // namespace platform::gl
