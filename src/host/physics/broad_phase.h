#pragma once

// The physics world's broad phase for ray casts: each registered collider's
// world box, cached and refreshed only when the collider (or something above
// it) has moved, and a uniform grid of those boxes that a ray walks cell by
// cell. Internal to the physics world.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "host/math.h"
#include "host/physics/ray.h"

namespace host {
class Collider;
class RigidBody;
class SceneObject;
}  // namespace host

namespace host::detail {

class BroadPhase {
public:
    using Slot = std::uint32_t;

    // One registered collider.
    struct Entry {
        // The world box. For an exact entry (no rotation above the collider)
        // it is the collider's box itself and the slab test on it is the
        // narrow phase; otherwise it bounds the turned box and the collider
        // is asked.
        Vec3 lo{0.0f};
        Vec3 hi{0.0f};
        Collider* collider = nullptr;
        SceneObject* object = nullptr;  // the collider's own object
        // The rigid body hits report, found when `bodyEpoch` is the current one.
        RigidBody* body = nullptr;
        SceneObject* reported = nullptr;  // the body's object, or `object`
        std::uint32_t bodyEpoch = 0;      // 0: not found yet
        std::uint32_t layerBit = 0;       // of its object's layer
        bool trigger = false;
        bool exact = false;
        bool dirty = false;
        bool inUse = false;
        bool inGrid = false;
        // Grid cells it is listed in (inclusive), when inGrid.
        int cellLo[3] = {0, 0, 0};
        int cellHi[3] = {0, 0, 0};
        std::uint32_t looseIndex = 0;  // its place in the loose list, when not inGrid
    };

    Slot Add(Collider& collider);
    void Remove(Slot slot);
    // The collider's box, layer and trigger flag must be found again before
    // the next query; with `hierarchy` its rigid body too.
    void MarkMoved(Slot slot, bool hierarchy);

    Entry& At(Slot slot) { return entries_[slot]; }
    std::size_t Size() const { return used_; }

    // Calls visit(entry, limit) for every collider whose box the segment
    // origin + t * direction, 0 <= t <= limit, may meet, each once, cell by
    // cell along the ray (so roughly nearest first). `limit` starts at
    // maxDistance; `visit` returns it again, or less when nothing farther
    // is wanted (a nearest-hit query). `ray` is finite, its direction of
    // unit length. Allocates nothing once the grid has its size.
    template <class Visit>
    void Query(const Ray& ray, float maxDistance, Visit&& visit);

    // Brings every moved collider's box up to date (and rebuilds the grid
    // when it no longer suits the boxes).
    void Refresh();

private:
    void RefreshEntry(Entry& e);
    void Place(Slot slot);    // into the grid or the loose list
    void Unplace(Slot slot);  // out of either
    bool CellRange(const Entry& e, int lo[3], int hi[3]) const;
    void Rebuild();
    bool NeedsRebuild() const;
    std::uint32_t NextStamp();
    std::size_t CellIndex(int x, int y, int z) const {
        return static_cast<std::size_t>(x) + dims_[0] * (static_cast<std::size_t>(y) + dims_[1] * z);
    }

    std::vector<Entry> entries_;
    std::vector<Slot> freeSlots_;
    std::size_t used_ = 0;
    std::vector<Slot> dirty_;
    std::vector<Slot> loose_;  // boxes outside the grid, too large for it, or not finite

    // The grid: dims_ cells of cellSize_ from origin_, each listing the
    // colliders whose (padded) box touches it.
    bool sized_ = false;  // Rebuild has run since the world was last empty
    bool built_ = false;  // there are cells (some box was finite)
    std::size_t builtFor_ = 0;      // the collider count it was sized for
    std::size_t looseAtBuild_ = 0;  // boxes left out of it then
    Vec3 origin_{0.0f};
    Vec3 gridHi_{0.0f};
    float cellSize_ = 1.0f;
    float inverseCell_ = 1.0f;
    float pad_ = 0.0f;  // boxes are listed this much larger, against rounding in the walk
    int dims_[3] = {1, 1, 1};
    // A cell lists a few colliders in place; more go to an overflow list
    // (slots[0] then names it).
    struct Cell {
        static constexpr std::uint32_t kInline = 7;
        std::uint32_t count = 0;
        Slot slots[kInline] = {};
    };
    std::vector<Cell> cells_;
    std::vector<std::vector<Slot>> overflow_;
    std::vector<std::uint32_t> freeOverflow_;
    void CellAdd(Cell& cell, Slot slot);
    void CellRemove(Cell& cell, Slot slot);
    std::vector<std::uint32_t> stamps_;  // per slot: the last query that met it
    std::uint32_t stamp_ = 0;
    std::vector<float> scratch_;
};

// --- the walk --------------------------------------------------------------------

template <class Visit>
void BroadPhase::Query(const Ray& ray, float maxDistance, Visit&& visit) {
    Refresh();
    const std::uint32_t stamp = NextStamp();
    std::uint32_t* const stamps = stamps_.data();
    float limit = maxDistance;
    for (std::size_t i = 0; i < loose_.size(); ++i) {
        const Slot slot = loose_[i];
        if (stamps[slot] == stamp) continue;
        stamps[slot] = stamp;
        limit = visit(entries_[slot], limit);
    }
    if (!built_) return;

    const Vec3 o = ray.origin;
    const Vec3 d = ray.direction;
    // The part of the segment inside the grid's box.
    float enter = 0.0f;
    float exit = limit;
    for (int a = 0; a < 3; ++a) {
        if (d[a] == 0.0f) {
            if (!(o[a] >= origin_[a] && o[a] <= gridHi_[a])) return;
            continue;
        }
        float t0 = (origin_[a] - o[a]) / d[a];
        float t1 = (gridHi_[a] - o[a]) / d[a];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
    }
    if (!(enter <= exit)) return;

    // Each axis: the cell, and the distance at which the ray crosses into
    // the next cell, first + k * delta after k crossings (from the count,
    // not by accumulation: no drift over a long walk).
    struct Axis {
        int cell = 0;
        int step = 0;
        int last = 0;
        std::ptrdiff_t stride = 0;
        float first = std::numeric_limits<float>::infinity();
        float delta = 0.0f;
        float crossings = 0.0f;
        float next = std::numeric_limits<float>::infinity();
    };
    std::ptrdiff_t index = 0;
    auto setUp = [&](Axis& axis, int a, std::ptrdiff_t stride) {
        const float at = o[a] + d[a] * enter;
        axis.cell = std::clamp(static_cast<int>(std::floor((at - origin_[a]) * inverseCell_)), 0, dims_[a] - 1);
        axis.last = dims_[a] - 1;
        index += stride * axis.cell;
        if (d[a] == 0.0f) return;
        axis.step = d[a] > 0.0f ? 1 : -1;
        axis.stride = stride * axis.step;
        const float inverse = 1.0f / d[a];
        axis.first = (origin_[a] + static_cast<float>(axis.cell + (axis.step > 0)) * cellSize_ - o[a]) * inverse;
        axis.delta = cellSize_ * std::abs(inverse);
        axis.next = axis.first;
    };
    Axis x, y, z;
    setUp(x, 0, 1);
    setUp(y, 1, dims_[0]);
    setUp(z, 2, static_cast<std::ptrdiff_t>(dims_[0]) * dims_[1]);
    // Steps into the axis's next cell; false when the walk is over.
    auto advance = [&](Axis& axis) {
        if (axis.next > std::min(exit, limit)) return false;
        axis.cell += axis.step;
        if (axis.cell < 0 || axis.cell > axis.last) return false;
        index += axis.stride;
        axis.crossings += 1.0f;
        axis.next = axis.first + axis.crossings * axis.delta;
        return true;
    };
    const Cell* const cells = cells_.data();
    for (;;) {
        const Cell& c = cells[index];
        const Slot* slots = c.count <= Cell::kInline ? c.slots : overflow_[c.slots[0]].data();
        for (std::uint32_t i = 0; i < c.count; ++i) {
            const Slot slot = slots[i];
            if (stamps[slot] == stamp) continue;
            stamps[slot] = stamp;
            limit = visit(entries_[slot], limit);
        }
        const bool more = x.next <= y.next ? (x.next <= z.next ? advance(x) : advance(z))
                                           : (y.next <= z.next ? advance(y) : advance(z));
        if (!more) return;
    }
}

}  // namespace host::detail
