#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/core/object.h"
#include "host/math.h"
#include "host/render/color.h"
#include "host/ui/graphic.h"
#include "platform/gl/quad_vertices.h"

namespace platform::gl {

class FontAtlas;

// The quads of labels in the world, kept from frame to frame: a label whose
// text, size, alignment, colour (opacity included) and world pose are those
// of the frame before adds the quads it made then, without laying its text
// out again. A board of thousands of numbers mostly stands still.
class WorldLabelCache {
public:
    // Appends the label's quads as AppendWorldLabel makes them.
    void Append(const FontAtlas& font, const host::TextLabel& label, QuadList& out);
    // Forgets labels that were not drawn since the last call (call once a frame).
    void EndFrame();

    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        std::string text;
        float size = 0.0f;
        host::TextAlignment alignment = host::TextAlignment::Center;
        host::Color color{0.0f};
        std::uint64_t worldVersion = 0;
        std::uint64_t frame = 0;  // last drawn in
        QuadList quads;
    };
    std::unordered_map<host::ObjectId, Entry> entries_;
    std::uint64_t frame_ = 1;
};

}  // namespace platform::gl
