/*
 * Sorts the frame's mesh renderers into opaque runs and a depth-ordered see-through list, and
 * sends the GPU little more than what changed. Update compares each renderer with the slot at the
 * same index, works out the instances that differ, then either patches opaque_ in place or has
 * Regroup lay it out anew. SortTranslucent ends every path through Update. Upload comes after
 * Update: it reads the regrouped flag and dirty range left there and resets them, so the changes
 * of several Updates add up until it is called.
 */
#include "platform/gl/mesh_batches.h"

#include <algorithm>
#include <cmath>

#include "host/render/material.h"
#include "host/render/mesh_holder.h"
#include "host/render/mesh_renderer.h"
#include "host/scene/transform.h"

namespace platform::gl {

namespace {

// The mesh to draw for a mesh the host shows: a copy that still holds its
// original's data (a jelly at rest) is drawn as that original, so resting
// copies share one upload and one instanced draw.
const host::Mesh* DrawnMesh(const host::Mesh& shown) {
    const host::Mesh* mesh = &shown;
    while (const host::Mesh* same = mesh->SameDataAs()) mesh = same;
    return mesh;
}

// Only speed depends on this distance; the last eight renderers of a list prefetch nothing.
constexpr std::size_t kAhead = 8;

}  // namespace

void MeshBatches::Update(std::span<const host::MeshRenderer* const> renderers, std::uint64_t drawChanges,
                         bool viewMirrors, host::Vec3 eye, host::Vec3 forward) {
    // Every instance's winding depends on the view's.
    const bool viewSame = viewMirrors == viewMirrors_;
    viewMirrors_ = viewMirrors;
    // The memo knows nothing of the view, so a turned winding is tested beside it: every slot's
    // mirrored flag was worked out against the old view.
    if (viewSame && !read_.MayDiffer(renderers, drawChanges)) {
        renderersRead_ = 0;
        SortTranslucent(eye, forward);
        return;
    }
    renderersRead_ = renderers.size();
    // Done before the loop, because it clears the memo's moved flag: a move heard while the
    // renderers are read then still counts for the next Update.
    read_.Remember(renderers, drawChanges);
    translucentSlots_.clear();
    bool layoutSame = viewSame && slots_.size() == renderers.size();
    // Slots come and go only at the back, where a deque leaves the others at their addresses, as
    // their watches need. A new slot's watch starts as moved, so its renderer is read in full.
    if (!layoutSame) {
        while (slots_.size() > renderers.size()) slots_.pop_back();
        while (slots_.size() < renderers.size()) slots_.emplace_back(read_);
        instances_.resize(renderers.size());
    }
    // Starts as an empty range that the first write widens: writes at 5 and 9 give 5 to 10, the
    // end excluded.
    std::size_t dirtyBegin = opaque_.size(), dirtyEnd = 0;
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        // The renderers lie apart in memory: fetch some ahead.
        if (i + kAhead < renderers.size()) __builtin_prefetch(renderers[i + kAhead]);
        const host::MeshRenderer& renderer = *renderers[i];
        Slot& slot = slots_[i];
        const host::MeshHolder* holder = renderer.Holder();
        const host::Mesh* shown = holder ? holder->SharedMesh() : nullptr;
        const host::Mesh* mesh = shown && !shown->Indices().empty() ? DrawnMesh(*shown) : nullptr;
        const host::Material* material = renderer.SharedMaterial();
        const host::Color color = material ? material->GetColor() : host::colors::kWhite;
        // The id is compared as well as the address, since a new renderer can be allocated where a
        // destroyed one was.
        const bool same = viewSame && !slot.watch.Moved() && slot.renderer == &renderer && slot.id == renderer.Id() &&
                          slot.mesh == mesh && slot.color == color;
        if (!same) {
            // Watched before the pose is read: reading it is what makes the
            // transform tell of the next change.
            slot.watch.Watch(renderer.GetTransform());
            MeshInstance& instance = instances_[i];
            Kind kind = Kind::Hidden;
            bool mirrored = false;
            // Read even for a renderer that ends up hidden, or its watch would not tell of the
            // next move.
            instance.model = renderer.GetTransform().LocalToWorldMatrix();
            if (mesh && color.a > 0.0f) {
                instance.color = color;
                const glm::mat3 linear(instance.model);
                const float determinant = glm::determinant(linear);
                if (std::abs(determinant) >= 1e-12f) {  // else flattened to nothing
                    // The inverse transpose keeps normals at right angles to their faces under
                    // uneven scale; a determinant of 0 has no inverse, hence the test above.
                    instance.normalMatrix = glm::transpose(glm::inverse(linear));
                    kind = color.a < 1.0f ? Kind::Translucent : Kind::Opaque;
                    // A mirroring transform turns the triangles' winding
                    // around on screen, and so does a mirroring view: those
                    // are drawn with the other front face.
                    mirrored = (determinant < 0.0f) != viewMirrors;
                }
            }
            // A see-through instance may change mesh or winding without a regroup, as its list is
            // rebuilt anyway. Once layoutSame is false it stays so for this pass, and Regroup
            // copies every opaque instance from instances_.
            if (kind != slot.kind || (kind == Kind::Opaque && (mesh != slot.mesh || mirrored != slot.mirrored)))
                layoutSame = false;
            slot.renderer = &renderer;
            slot.id = renderer.Id();
            slot.mesh = mesh;
            slot.color = color;
            slot.kind = kind;
            slot.mirrored = mirrored;
            if (layoutSame && kind == Kind::Opaque) {
                opaque_[slot.index] = instance;
                dirtyBegin = std::min(dirtyBegin, slot.index);
                dirtyEnd = std::max(dirtyEnd, slot.index + 1);
            }
        }
        // Unchanged slots are listed again too, since the list was emptied before the loop.
        if (slot.kind == Kind::Translucent) translucentSlots_.push_back(i);
    }
    if (!layoutSame) {
        Regroup();
    } else if (dirtyBegin < dirtyEnd) {
        dirtyBegin_ = std::min(dirtyBegin_, dirtyBegin);
        dirtyEnd_ = std::max(dirtyEnd_, dirtyEnd);
    }
    SortTranslucent(eye, forward);
}

void MeshBatches::SortTranslucent(host::Vec3 eye, host::Vec3 forward) {
    // The camera may have moved: depths are found again every frame.
    translucent_.clear();
    for (std::size_t i : translucentSlots_) {
        const Slot& slot = slots_[i];
        translucent_.push_back(
            {slot.mesh, slot.mirrored, glm::dot(host::Vec3(instances_[i].model[3]) - eye, forward), i});
    }
    // Depth is the object's origin measured along the view: an origin at z 5 seen from z -10 along
    // +z gives 15. The stable sort keeps equal depths in list order, so they do not swap between
    // frames.
    std::stable_sort(translucent_.begin(), translucent_.end(),
                     [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });
}

// Works like a counting sort: count the slots of each run, turn the counts into starts, then place
// the instances. Counts of 3, 1 and 2 give starts 0, 3 and 4.
void MeshBatches::Regroup() {
    // Runs in the order their first instance comes.
    runs_.clear();
    std::uint32_t last = 0;
    for (Slot& slot : slots_) {
        if (slot.kind != Kind::Opaque) continue;
        // Neighbours often share a run, so the last one found is tried before the search; the
        // empty test must come first, as there is no run 0 yet.
        if (runs_.empty() || runs_[last].mesh != slot.mesh || runs_[last].mirrored != slot.mirrored) {
            last = 0;
            while (last < runs_.size() && (runs_[last].mesh != slot.mesh || runs_[last].mirrored != slot.mirrored))
                ++last;
            if (last == runs_.size()) runs_.push_back({slot.mesh, slot.mirrored, 0, 0});
        }
        slot.run = last;
        ++runs_[last].count;
    }
    std::size_t first = 0;
    for (MeshRun& run : runs_) {
        run.first = first;
        first += run.count;
        // The count serves next as the run's fill position and is back at its full value after the
        // placing loop.
        run.count = 0;
    }
    opaque_.resize(first);
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        if (slot.kind != Kind::Opaque) continue;
        MeshRun& run = runs_[slot.run];
        slot.index = run.first + run.count++;
        opaque_[slot.index] = instances_[i];
    }
    regrouped_ = true;
}

std::size_t MeshBatches::Upload(InstanceBuffer& opaque, InstanceBuffer& translucent) {
    std::size_t sent = 0;
    if (regrouped_) {
        opaque.Upload(opaque_);
        sent = opaque_.size();
    } else if (dirtyBegin_ < dirtyEnd_) {
        opaque.Write(dirtyBegin_, std::span(opaque_).subspan(dirtyBegin_, dirtyEnd_ - dirtyBegin_));
        sent = dirtyEnd_ - dirtyBegin_;
    }
    regrouped_ = false;
    dirtyBegin_ = opaque_.size();
    dirtyEnd_ = 0;
    if (translucent_.empty()) return sent;
    translucentInstances_.clear();
    // Copied in sorted order, so that entry k of translucent_ is instance k of the buffer.
    for (const MeshDraw& draw : translucent_) translucentInstances_.push_back(instances_[draw.slot]);
    translucent.Upload(translucentInstances_, true);
    return sent + translucentInstances_.size();
}

}  // namespace platform::gl
