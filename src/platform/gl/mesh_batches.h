#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "host/math.h"
#include "host/render/color.h"
#include "host/render/mesh.h"
#include "platform/gl/mesh_instances.h"
#include "platform/gl/read_memo.h"

namespace host {
class MeshRenderer;
}

namespace platform::gl {

// The opaque instances of one mesh and winding: `count` of them from
// `first` on in MeshBatches::Opaque().
struct MeshRun {
    const host::Mesh* mesh = nullptr;
    bool mirrored = false;  // drawn with clockwise front faces
    std::size_t first = 0;
    std::size_t count = 0;
};

// A see-through instance: drawn after the opaque ones, farthest first.
struct MeshDraw {
    const host::Mesh* mesh = nullptr;
    bool mirrored = false;
    float depth = 0.0f;  // along the camera's forward axis
    std::size_t slot = 0;
};

// The frame's mesh renderers as instanced runs, kept from frame to frame in
// the order of the host's list. A renderer whose object did not move (a
// watch on its transform tells) and whose mesh and colour are those of the
// frame before keeps its instance where it is, so a board at rest costs a
// walk of its renderers and no upload; a changed instance is
// written in place (the written range goes to the GPU); a renderer that
// comes, goes or changes its run (a jelly deforming or settling, a colour
// turning see-through) groups every run again.
//
// A mesh copy that still holds its original's data (a jelly at rest) is
// drawn as the original, so resting copies share one upload and one draw.
//
// A frame with the same renderers in the same order as the frame before, in
// which no watched transform moved, the view did not turn its winding round
// and nothing that renderers draw changed (host::DrawnState::Meshes) reads no
// renderer at all: only the see-through instances' depths are found again.
class MeshBatches {
public:
    MeshBatches() = default;
    MeshBatches(const MeshBatches&) = delete;  // its slots point at it
    MeshBatches& operator=(const MeshBatches&) = delete;

    // Brings the runs up to date with this frame's renderers; `drawChanges`
    // is their host's count of DrawnState::Meshes, `viewMirrors` true when
    // the camera's view turns the winding round.
    void Update(std::span<const host::MeshRenderer* const> renderers, std::uint64_t drawChanges, bool viewMirrors,
                host::Vec3 eye, host::Vec3 forward);
    // Sends what changed since the last call to `opaque` (kept) and the
    // see-through instances to `translucent` (streamed); returns how many
    // instances it sent.
    std::size_t Upload(InstanceBuffer& opaque, InstanceBuffer& translucent);
    // How many renderers the last Update read (none in a still frame).
    std::size_t RenderersRead() const { return renderersRead_; }

    const std::vector<MeshRun>& OpaqueRuns() const { return runs_; }
    std::size_t OpaqueCount() const { return opaque_.size(); }
    // See-through instances, farthest first; their instances in that order
    // from 0 on in the translucent buffer.
    const std::vector<MeshDraw>& Translucent() const { return translucent_; }

private:
    enum class Kind : std::uint8_t { Hidden, Opaque, Translucent };
    using Memo = ReadMemo<host::MeshRenderer, 1>;
    // What a renderer showed last frame. Stays where it is (its watch holds
    // its address).
    struct Slot {
        explicit Slot(Memo& memo) : watch(memo) {}
        Memo::MoveWatch watch;  // on its object's transform, since it was read
        const host::MeshRenderer* renderer = nullptr;
        std::uint64_t id = 0;
        const host::Mesh* mesh = nullptr;  // as drawn
        host::Color color{0.0f};
        Kind kind = Kind::Hidden;
        bool mirrored = false;
        std::uint32_t run = 0;
        std::size_t index = 0;  // in opaque_
    };
    void Regroup();
    void SortTranslucent(host::Vec3 eye, host::Vec3 forward);

    std::deque<Slot> slots_;
    std::vector<MeshInstance> instances_;  // one per slot
    std::vector<MeshInstance> opaque_;     // grouped by run
    std::vector<MeshRun> runs_;
    std::vector<MeshDraw> translucent_;
    std::vector<MeshInstance> translucentInstances_;
    std::vector<std::size_t> translucentSlots_;  // in list order
    // The renderers as last read, and the host's count of changes to what
    // they draw by then.
    Memo read_;
    std::size_t renderersRead_ = 0;
    bool viewMirrors_ = false;
    bool regrouped_ = true;  // opaque_ is to be sent whole
    std::size_t dirtyBegin_ = 0, dirtyEnd_ = 0;
};

}  // namespace platform::gl
