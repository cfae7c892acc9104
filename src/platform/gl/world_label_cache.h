#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/math.h"
#include "host/render/color.h"
#include "host/ui/graphic.h"
#include "platform/gl/quad_vertices.h"

namespace platform::gl {

class FontAtlas;

// The quads of labels in the world, kept from frame to frame in the order
// the labels are drawn: a label whose text, size, alignment, colour
// (opacity included) and world pose are those of the frame before adds the
// quads it made then, without laying its text out again, and one with no
// canvas group above it is not walked up to for its opacity. A board of
// thousands of numbers mostly stands still.
class WorldLabelCache {
public:
    // Call before the frame's labels.
    void BeginFrame() { next_ = 0; }
    // Appends the label's quads as AppendWorldLabel makes them.
    void Append(const FontAtlas& font, const host::TextLabel& label, QuadList& out);
    // Forgets the labels past the last one drawn.
    void EndFrame() { entries_.resize(next_); }

private:
    struct Entry {
        std::uint64_t id = 0;
        std::string text;
        float size = 0.0f;
        host::TextAlignment alignment = host::TextAlignment::Center;
        host::Color color{0.0f};
        std::uint64_t worldVersion = 0;
        // Whether a canvas group stands above it, as of that many groups made
        // and destroyed.
        std::uint64_t groupGeneration = 0;
        bool groupsAbove = true;
        QuadList quads;
    };
    std::vector<Entry> entries_;
    std::size_t next_ = 0;
};

}  // namespace platform::gl
