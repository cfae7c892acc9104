/*
 * Turns a TrueType font into one square, single-channel texture of signed distance glyphs, with
 * the metrics and texture coordinates needed to lay out text. Both constructors read the font
 * first, because its bytes serve the bake, the check of a baked file and later kerning. The pixels
 * and glyph table then come from LoadBaked or, when that refuses the file, from Bake. Save and
 * LoadBaked must agree on the order and type of every value, as the file carries no field names.
 */
#include "platform/gl/font_atlas.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include "host/assets/json_text.h"

namespace platform::gl {

namespace {

constexpr int kAtlasSize = 1024;
constexpr float kBakeSize = 48.0f;
// Distance field reach beyond the glyph's outline, in pixels at the bake
// size; the value falls by kDistanceScale per pixel from 128 at the edge.
constexpr int kPadding = 5;
constexpr unsigned char kOnEdge = 128;
// 25.6 per pixel: five pixels outside the outline the value reaches 0, and about five pixels
// inside it reaches 255.
constexpr float kDistanceScale = 128.0f / kPadding;
constexpr int kSolidBlock = 4;
// Far above any font or atlas this renderer is given (a CJK font is about
// 20 MiB; the atlas is 1 MiB and its glyph table).
constexpr std::size_t kMaxFontFile = 64u << 20;
constexpr std::size_t kMaxBakedFile = 8u << 20;

// Holds 207 code points, none twice, so each gets its own entry in the glyph table.
std::vector<char32_t> Repertoire() {
    std::vector<char32_t> out;
    for (char32_t c = 0x20; c < 0x7f; ++c) out.push_back(c);
    for (char32_t c = 0xa0; c <= 0xff; ++c) out.push_back(c);
    for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2026, 0x2190, 0x2191, 0x2192,
                       0x2193, 0x2212, 0x2605, 0x2713, 0x261d})
        out.push_back(c);
    return out;
}

// The font's bytes, for telling whether a baked atlas was made from them.
std::uint64_t Fnv1a(const std::string& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    // The cast keeps bytes above 0x7f from being sign-extended, which would alter the upper bits
    // of the hash.
    for (char b : bytes) hash = (hash ^ static_cast<unsigned char>(b)) * 0x100000001b3ull;
    return hash;
}

}  // namespace

// info keeps a raw pointer into bytes, so bytes must stay unchanged and in place for as long as
// info is used.
struct FontAtlas::FontData {
    std::string bytes;
    stbtt_fontinfo info{};
};

FontAtlas::FontAtlas(const std::filesystem::path& fontFile) : font_(std::make_unique<FontData>()) {
    ReadFont(fontFile);
    Bake(fontFile);
}

FontAtlas::FontAtlas(const std::filesystem::path& fontFile, const std::filesystem::path& bakedFile)
    : font_(std::make_unique<FontData>()) {
    ReadFont(fontFile);
    if (!LoadBaked(bakedFile)) Bake(fontFile);
}

void FontAtlas::ReadFont(const std::filesystem::path& fontFile) {
    std::string problem;
    if (!host::ReadFileAtMost(fontFile, kMaxFontFile, font_->bytes, problem))
        throw std::runtime_error("cannot read the font " + fontFile.string() + ": " + problem);
    const auto* data = reinterpret_cast<const unsigned char*>(font_->bytes.data());
    // Index 0 picks the first font when the file is a collection. An empty file is turned away
    // before stb reads from it.
    const int offset = font_->bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&font_->info, data, offset))
        throw std::runtime_error("not a TrueType font: " + fontFile.string());
    fontHash_ = Fnv1a(font_->bytes);
}

void FontAtlas::Bake(const std::filesystem::path& fontFile) {
    const stbtt_fontinfo& info = font_->info;

    bakeSize_ = kBakeSize;
    // Converts font units to pixels at the bake size. If ascent to descent spans 2048 units, the
    // scale is 48 / 2048, and an advance of 1024 units becomes 24 pixels.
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
        // Index 0 is the font's missing-glyph shape. Such characters are left out so that GlyphFor
        // answers with '?', which is itself kept in any case to serve as that fallback.
        if (index == 0 && c != U'?') continue;
        Baked b{c, nullptr, 0, 0, 0, 0, {}};
        // The result is null for a glyph without an outline, such as a space, which still keeps
        // its advance. The other bitmaps belong to this function until stbtt_FreeSDF.
        b.sdf = stbtt_GetGlyphSDF(&info, scale_, index, kPadding, kOnEdge, kDistanceScale, &b.w, &b.h, &b.xoff,
                                  &b.yoff);
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
        b.glyph.advance = static_cast<float>(advance) * scale_;
        b.glyph.index = index;
        baked.push_back(b);
    }
    // The ids lead from a packed rectangle back to its glyph. The extra last one, with id -1, is
    // the solid block.
    std::vector<stbrp_rect> rects(baked.size() + 1);
    for (std::size_t i = 0; i < baked.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        rects[i].w = baked[i].sdf ? baked[i].w + 1 : 0;  // a texel apart, so filtering never bleeds
        rects[i].h = baked[i].sdf ? baked[i].h + 1 : 0;
    }
    rects.back().id = -1;
    rects.back().w = rects.back().h = kSolidBlock + 1;
    // One node per texel of width lets the packer place rectangles at exact widths without running
    // out of nodes.
    std::vector<stbrp_node> nodes(kAtlasSize);
    stbrp_context packer;
    stbrp_init_target(&packer, kAtlasSize, kAtlasSize, nodes.data(), static_cast<int>(nodes.size()));
    // Rectangles that were not placed stand at an unusable far corner: give
    // up before copying anything.
    if (stbrp_pack_rects(&packer, rects.data(), static_cast<int>(rects.size())) != 1) {
        // Baked holds raw pointers, so the bitmaps are freed by hand before the throw.
        for (Baked& b : baked) stbtt_FreeSDF(b.sdf, nullptr);
        throw std::runtime_error("the glyphs of " + fontFile.string() + " do not fit the text atlas");
    }

    width_ = height_ = kAtlasSize;
    // Zero reads as far outside any outline, so the gaps between glyphs draw nothing.
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    const float texel = 1.0f / static_cast<float>(kAtlasSize);
    for (const stbrp_rect& r : rects) {
        if (r.id < 0) {
            for (int y = 0; y < kSolidBlock; ++y)
                for (int x = 0; x < kSolidBlock; ++x)
                    pixels_[static_cast<std::size_t>((r.y + y) * width_ + r.x + x)] = 255;
            // The block's centre, with two solid texels on every side, so filtering there mixes
            // only values of 255. A block at x 100 gives u = 102 / 1024.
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
            // Size and offset are in bake-size pixels and include the padding. The offset leads
            // from the pen position to the bitmap's lower left corner: with yoff -40 and height
            // 50, its bottom lies 10 pixels below the baseline.
            b.glyph.size = host::Vec2(static_cast<float>(b.w), static_cast<float>(b.h));
            // stb's offsets point down from the baseline; ours point up.
            b.glyph.offset = host::Vec2(static_cast<float>(b.xoff), -static_cast<float>(b.yoff + b.h));
            stbtt_FreeSDF(b.sdf, nullptr);
        }
        glyphs_.emplace(b.codepoint, b.glyph);
    }
    const auto question = glyphs_.find(U'?');
    if (question == glyphs_.end()) throw std::runtime_error("the font " + fontFile.string() + " has no '?'");
    // Points into the map. Elements of an unordered_map keep their address when it grows, but
    // erasing or replacing them would leave this pointer dangling.
    fallback_ = &question->second;
}

// Defined here because unique_ptr needs the complete FontData to delete it.
FontAtlas::~FontAtlas() = default;

// The baked file: a header naming the format, the font's bytes (size and
// hash) and the bake settings, the metrics, the glyphs, then the pixels.
namespace {

constexpr char kBakedMagic[8] = {'N', 'C', 'A', 'T', 'L', 'A', 'S', '1'};
constexpr std::uint32_t kMaxGlyphs = 4096;

class Writer {
public:
    // Copies the value's memory as it is, so T must be trivially copyable, and the file follows
    // this machine's byte order and type sizes.
    template <class T>
    void Put(const T& value) {
        const auto* p = reinterpret_cast<const char*>(&value);
        bytes.append(p, sizeof(T));
    }
    std::string bytes;
};

// Reads what a Writer wrote; every read is checked against the end.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    template <class T>
    bool Get(T& value) {
        // Comparing with what is left, instead of adding to at_, cannot overflow, since at_ never
        // passes the end. A failed read changes neither value nor at_.
        if (bytes_.size() - at_ < sizeof(T)) return false;
        std::memcpy(&value, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return true;
    }
    std::size_t Left() const { return bytes_.size() - at_; }
    const char* Here() const { return bytes_.data() + at_; }

private:
    // Only a reference: the string must outlive the reader.
    const std::string& bytes_;
    std::size_t at_ = 0;
};

bool Finite(host::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

void FontAtlas::Save(const std::filesystem::path& file) const {
    if (pixels_.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_))
        throw std::runtime_error("the text atlas for " + file.string() + " has given its pixels away");
    Writer w;
    w.bytes.append(kBakedMagic, sizeof(kBakedMagic));
    w.Put(fontHash_);
    w.Put(static_cast<std::uint64_t>(font_->bytes.size()));
    // The constants are written with their declared types, one float and two ints, and LoadBaked
    // reads them into variables of the same types.
    w.Put(kBakeSize);
    w.Put(kPadding);
    w.Put(kAtlasSize);
    w.Put(scale_);
    w.Put(ascent_);
    w.Put(descent_);
    w.Put(lineGap_);
    w.Put(solidUv_);
    w.Put(static_cast<std::uint32_t>(glyphs_.size()));
    // The map's order is arbitrary, which is fine because each record carries its code point.
    for (const auto& [codepoint, g] : glyphs_) {
        w.Put(static_cast<std::uint32_t>(codepoint));
        w.Put(g.uvMin);
        w.Put(g.uvMax);
        w.Put(g.size);
        w.Put(g.offset);
        w.Put(g.advance);
        w.Put(g.index);
    }
    w.bytes.append(reinterpret_cast<const char*>(pixels_.data()), pixels_.size());

    // Written beside the target and then renamed, so an interrupted write leaves no half-written
    // file under the final name.
    const std::filesystem::path temporary = file.string() + ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(w.bytes.data(), static_cast<std::streamsize>(w.bytes.size()));
        // An earlier failed write leaves the stream in a failed state, so this one test covers
        // both. The block's end closes the file before the rename.
        if (!out.flush()) throw std::runtime_error("cannot write the text atlas " + temporary.string());
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) {
        // The overload taking an error code does not throw, so the exception below is the one the
        // caller sees.
        std::filesystem::remove(temporary, error);
        throw std::runtime_error("cannot write the text atlas " + file.string());
    }
}

// Reads into locals and touches the members only after the last check, so a refused file leaves
// the object ready for Bake.
bool FontAtlas::LoadBaked(const std::filesystem::path& bakedFile) {
    // A missing, unreadable or oversized file: baked afresh.
    std::string bytes, problem;
    if (!host::ReadFileAtMost(bakedFile, kMaxBakedFile, bytes, problem)) return false;
    Reader r(bytes);
    char magic[sizeof(kBakedMagic)] = {};
    std::uint64_t hash = 0, fontSize = 0;
    float bakeSize = 0.0f;
    int padding = 0, atlasSize = 0;
    if (!r.Get(magic) || std::memcmp(magic, kBakedMagic, sizeof(magic)) != 0) return false;
    if (!r.Get(hash) || !r.Get(fontSize) || !r.Get(bakeSize) || !r.Get(padding) || !r.Get(atlasSize)) return false;
    // Another font, or other settings: bake afresh.
    if (hash != fontHash_ || fontSize != font_->bytes.size() || bakeSize != kBakeSize || padding != kPadding ||
        atlasSize != kAtlasSize)
        return false;
    float scale = 0.0f, ascent = 0.0f, descent = 0.0f, lineGap = 0.0f;
    host::Vec2 solid{0.0f};
    std::uint32_t count = 0;
    if (!r.Get(scale) || !r.Get(ascent) || !r.Get(descent) || !r.Get(lineGap) || !r.Get(solid) || !r.Get(count))
        return false;
    // The count is bounded before the loop, so a damaged header cannot make it run for long.
    if (count == 0 || count > kMaxGlyphs || !Finite(solid)) return false;
    std::unordered_map<char32_t, Glyph> glyphs;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t codepoint = 0;
        Glyph g;
        if (!r.Get(codepoint) || !r.Get(g.uvMin) || !r.Get(g.uvMax) || !r.Get(g.size) || !r.Get(g.offset) ||
            !r.Get(g.advance) || !r.Get(g.index))
            return false;
        // The glyph index is held to the font's own range because Kerning later hands it to stb.
        const bool sane = Finite(g.uvMin) && Finite(g.uvMax) && Finite(g.size) && Finite(g.offset) &&
                          std::isfinite(g.advance) && g.index >= 0 && g.index < font_->info.numGlyphs;
        // A code point that appears twice also refuses the file.
        if (!sane || !glyphs.emplace(static_cast<char32_t>(codepoint), g).second) return false;
    }
    const auto question = glyphs.find(U'?');
    const std::size_t pixelCount = static_cast<std::size_t>(kAtlasSize) * static_cast<std::size_t>(kAtlasSize);
    // The pixels must fill the rest exactly: a file cut short or with bytes left over is refused.
    if (question == glyphs.end() || r.Left() != pixelCount) return false;

    pixels_.assign(reinterpret_cast<const std::uint8_t*>(r.Here()),
                   reinterpret_cast<const std::uint8_t*>(r.Here()) + pixelCount);
    width_ = height_ = kAtlasSize;
    bakeSize_ = kBakeSize;
    scale_ = scale;
    ascent_ = ascent;
    descent_ = descent;
    lineGap_ = lineGap;
    solidUv_ = solid;
    glyphs_ = std::move(glyphs);
    // Looked up again in the member map, since the local one has been moved from.
    fallback_ = &glyphs_.find(U'?')->second;
    fromBakedFile_ = true;
    return true;
}

// The reference points into the atlas's own table and is valid no longer than that.
const Glyph& FontAtlas::GlyphFor(char32_t codepoint) const {
    const auto found = glyphs_.find(codepoint);
    return found == glyphs_.end() ? *fallback_ : found->second;
}

// In pixels at the bake size, like Glyph::advance. The order of the pair matters, and the font's
// tables are consulted even when the atlas came from a baked file.
float FontAtlas::Kerning(const Glyph& left, const Glyph& right) const {
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&font_->info, left.index, right.index)) * scale_;
}

}  // namespace platform::gl
