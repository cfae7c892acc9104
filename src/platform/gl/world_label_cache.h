#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "host/math.h"
#include "host/render/color.h"
#include "host/scene/transform_watch.h"
#include "host/ui/graphic.h"
#include "platform/gl/quad_vertices.h"

namespace platform::gl {

class FontAtlas;

// The quads of labels in the world, kept from frame to frame in the order
// the labels are drawn: a label whose text, size, alignment, colour
// (opacity included) and world pose are those of the frame before (a watch
// on its transform tells when it moved) adds the quads it made then, without laying its text out again, and one with no
// canvas group above it is not walked up to for its opacity. A board of
// thousands of numbers mostly stands still: a frame whose labels all show
// the quads of the frame before, in the same order, says so (Changed()), and
// its quads need not be sent again.
class WorldLabelCache {
public:
    // Call before the frame's labels.
    void BeginFrame() {
        next_ = 0;
        changed_ = false;
    }
    // The label's quads, as AppendWorldLabel makes them, come next.
    void Append(const FontAtlas& font, const host::TextLabel& label);
    // Forgets the labels past the last one drawn.
    void EndFrame() {
        if (entries_.size() != next_) changed_ = true;
        while (entries_.size() > next_) entries_.pop_back();
    }
    // Whether the frame's quads differ from the last frame's (true at first).
    bool Changed() const { return changed_; }
    // Appends the quads of the frame's labels, in order.
    void Collect(QuadList& out) const;

private:
    // Stays where it is (its watch holds its address).
    struct Entry {
        Entry() : watch(&Entry::Moved, this) {}
        static void Moved(void* entry) { static_cast<Entry*>(entry)->moved = true; }
        host::TransformWatch watch;
        bool moved = true;  // its world pose changed since its quads were made
        std::uint64_t id = 0;
        std::string text;
        float size = 0.0f;
        host::TextAlignment alignment = host::TextAlignment::Center;
        host::Color color{0.0f};
        // Whether a canvas group stands above it, as of that many groups made
        // and destroyed.
        std::uint64_t groupGeneration = 0;
        bool groupsAbove = true;
        bool shown = false;  // its quads were in the frame
        QuadList quads;
    };
    std::deque<Entry> entries_;
    std::size_t next_ = 0;
    bool changed_ = true;
};

}  // namespace platform::gl
