#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "host/math.h"
#include "host/render/color.h"
#include "host/render/draw_changes.h"
#include "host/ui/graphic.h"
#include "platform/gl/quad_vertices.h"
#include "platform/gl/read_memo.h"

namespace platform::gl {

class FontAtlas;

// The quads of labels in the world, kept from frame to frame in the order
// the labels are drawn: a label whose text, size, alignment, width limit,
// uprightness, colour
// (opacity included) and world pose are those of the frame before (a watch
// on its transform tells when it moved) adds the quads it made then, without laying its text out again, and one with no
// canvas group above it is not walked up to for its opacity. A board of
// thousands of numbers mostly stands still: a frame whose labels all show
// the quads of the frame before, in the same order, says so (Changed()), and
// its quads need not be sent again.
//
// A frame with the same labels in the same order as the frame before, in
// which none of their transforms moved and nothing that labels show changed
// (the host's counts of DrawnState::Labels, Graphics and CanvasGroups: no
// graphic or canvas group made or destroyed), reads no label at all.
class WorldLabelCache {
public:
    WorldLabelCache() = default;
    WorldLabelCache(const WorldLabelCache&) = delete;  // its entries point at it
    WorldLabelCache& operator=(const WorldLabelCache&) = delete;

    // Brings the quads up to date with the frame's labels, in drawing order,
    // by their host's counts of changes.
    void Update(const FontAtlas& font, std::span<const host::TextLabel* const> labels,
                const host::DrawChanges& changes);
    // Whether the frame's quads differ from the last frame's (true at first).
    bool Changed() const { return changed_; }
    // How many labels the last Update read (none in a still frame).
    std::size_t LabelsRead() const { return labelsRead_; }
    // Appends the quads of the frame's labels, in order.
    void Collect(QuadList& out) const;

private:
    // The labels as last read, and the host's counts of label changes,
    // graphics and canvas groups by then.
    using Memo = ReadMemo<host::TextLabel, 3>;
    // Stays where it is (its watch holds its address).
    struct Entry {
        explicit Entry(Memo& memo) : watch(memo) {}
        Memo::MoveWatch watch;  // on its transform, since its quads were made
        std::uint64_t id = 0;
        std::string text;
        float size = 0.0f;
        host::TextAlignment alignment = host::TextAlignment::Center;
        float maxWidth = 0.0f;
        bool upright = false;
        host::Color color{0.0f};
        // Whether a canvas group stands above it, as of the host's count of
        // groups made and destroyed.
        std::uint64_t groupGeneration = 0;
        bool groupsAbove = true;
        bool shown = false;  // its quads were in the frame
        QuadList quads;
    };
    // The label's quads, as AppendWorldLabel makes them, come next.
    void Append(const FontAtlas& font, const host::TextLabel& label, std::uint64_t groupGeneration);

    Memo read_;
    std::deque<Entry> entries_;
    std::size_t next_ = 0;
    bool changed_ = true;
    std::size_t labelsRead_ = 0;
};

}  // namespace platform::gl
