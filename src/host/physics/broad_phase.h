#pragma once

// The physics world's broad phase for ray casts: each registered collider's
// world box, kept and found again only when the collider (or something above
// it) has moved, and a uniform grid of those boxes that a ray walks cell by
// cell. Internal to the physics world.
//
// The grid never loses a hit to rounding: a box is listed in every cell its
// closed extent reaches on each axis, computed by one monotonic mapping of
// coordinates to cells; a ray that lies exactly on a cell boundary (along an
// axis it does not move on) walks the cells on both sides; where the walk
// crosses two boundaries at nearly the same distance it visits the cells of
// both orders; and it goes on a little past its end. Visiting a cell too many
// costs a little; the narrow test decides.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "host/math.h"
#include "host/physics/ray.h"
#include "host/std_compat.h"

namespace host {
class Collider;
class RigidBody;
class SceneObject;
}  // namespace host

namespace host::detail {

// Grid coordinates to cells without std::floor and std::ceil, which are calls
// into the maths library on a target without SSE4.1 (such as this build's).
// The cell of a grid coordinate, clamped to 0..last (NaN: 0).
inline int CellOf(float g, int last) {
    return g > 0.0f ? (g < static_cast<float>(last) ? static_cast<int>(g) : last) : 0;
}
// floor and ceil of a finite value in int's range.
inline int FloorToInt(float x) {
    const int t = static_cast<int>(x);
    return t - (static_cast<float>(t) > x ? 1 : 0);
}
inline int CeilToInt(float x) {
    const int t = static_cast<int>(x);
    return t + (static_cast<float>(t) < x ? 1 : 0);
}
// Whether a grid coordinate of at least 1 is a whole number: a cell boundary
// with a cell below it. (Every float from 2^23 up is whole.)
inline bool OnInnerBoundary(float g) {
    return g >= 1.0f && (g >= 8388608.0f || static_cast<float>(static_cast<int>(g)) == g);
}

class BroadPhase {
public:
    using Slot = std::uint32_t;

    // One registered collider: what a ray test needs, together, in one
    // cache line (a box that straddled two would cost a walk a second line
    // for every collider it meets).
    struct alignas(64) Entry {
        // The world box. For an exact entry (no rotation above the collider)
        // it is the collider's box itself and the slab test on it is the
        // narrow phase; otherwise it bounds the turned box and the collider
        // is asked.
        Vec3 lo{0.0f};
        Vec3 hi{0.0f};
        Collider* collider = nullptr;
        SceneObject* reported = nullptr;  // the rigid body's object, or the collider's
        std::uint32_t bodyEpoch = 0;      // RigidBody::Epoch() when `reported` was found; 0: never
        std::uint32_t layerBit = 0;       // of its object's layer
        // What sends a ray test off its shortest path, as bits: one test of
        // them passes the common entry.
        static constexpr std::uint8_t kInexact = 1;    // the box only bounds the collider
        static constexpr std::uint8_t kTrigger = 2;
        static constexpr std::uint8_t kMultiCell = 4;  // listed in more than one grid cell
        std::uint8_t flags = 0;
        std::uint8_t reportedTag = 0;  // the index of `reported`'s TagBit() ...
        std::uint32_t tagEpoch = 0;    // ... at TagTable::Epoch(); 0: never
        RigidBody* body = nullptr;  // the rigid body found with `reported`

        bool Exact() const { return (flags & kInexact) == 0; }
        bool Trigger() const { return (flags & kTrigger) != 0; }
        void SetFlag(std::uint8_t flag, bool on) { flags = on ? (flags | flag) : (flags & ~flag); }
    };
    static_assert(sizeof(Entry) == 64);

    Slot Add(Collider& collider);
    void Remove(Slot slot);
    // The collider's box, layer and trigger flag must be found again before
    // the next query; with `hierarchy` its rigid body too.
    void MarkMoved(Slot slot, bool hierarchy);

    Entry& At(Slot slot) { return entries_[slot]; }
    std::size_t Size() const { return used_; }

    // Calls visit(entry, limit) for every collider whose box the segment
    // origin + t * direction, 0 <= t <= limit, may meet, each once, cell by
    // cell along the ray (so roughly nearest first): visitGrid for boxes in
    // the grid (finite ones), visitLoose for the others. `limit` starts at
    // maxDistance; a visit returns it again, or less when nothing farther is
    // wanted (a nearest-hit query). `ray` is finite, its direction of unit
    // length. Allocates nothing once the grid has its size.
    template <class VisitLoose, class VisitGrid>
    void Query(const Ray& ray, float maxDistance, VisitLoose&& visitLoose, VisitGrid&& visitGrid);

    // Query for a ray along the axis (its direction +1 or -1 there, 0 on the
    // others), with the same visits in the same order: the usual start of a
    // walk along a line of cells set up without the general case's steps.
    template <int Axis, class VisitLoose, class VisitGrid>
    void QueryAlong(const Ray& ray, float maxDistance, VisitLoose&& visitLoose, VisitGrid&& visitGrid);

    // QueryAlong for a query that wants every hit: visitLoose(entry) and
    // visitGrid(entry) return nothing, the limit stays maxDistance, and the
    // same colliders are visited in the same order, from a walk set up once
    // and kept in registers. A grid entry with any of the `offPath` flags
    // is given to visitLoose (the full test), the others to visitGrid.
    // False, having visited nothing, for a ray that starts on a cell
    // boundary: QueryAlong walks both sides of it.
    // `d` is the direction on the axis, +1 or -1.
    template <int Axis, class VisitLoose, class VisitGrid>
    [[gnu::always_inline]] inline bool QueryEveryAlong(Vec3 origin, float d, float maxDistance, std::uint8_t offPath,
                                                       VisitLoose&& visitLoose, VisitGrid&& visitGrid);

    // Brings every moved collider's box up to date (and sizes the grid
    // again when it no longer suits the boxes).
    void Refresh() {
        if (!dirty_.empty() || removed_) RefreshMoved();
    }

private:
    // Bookkeeping of an entry, apart from what the ray tests read.
    struct Record {
        SceneObject* object = nullptr;  // the collider's own object
        bool inUse = false;
        bool dirty = false;
        bool inGrid = false;
        int cellLo[3] = {0, 0, 0};  // the cells it is listed in (inclusive), when inGrid
        int cellHi[3] = {0, 0, 0};
        std::uint32_t looseIndex = 0;  // its place in loose_, when not inGrid
    };
    // A cell lists a few colliders in place; more go to an overflow list
    // (slots[0] then names it).
    struct Cell {
        static constexpr std::uint32_t kInline = 3;
        std::uint32_t count = 0;
        Slot slots[kInline] = {};
    };

    void RefreshMoved();
    void RefreshEntry(Slot slot);
    void Place(Slot slot);    // into the grid or the loose list
    void Unplace(Slot slot);  // out of either
    bool CellRange(const Entry& e, int lo[3], int hi[3]) const;
    void Rebuild();
    bool NeedsRebuild() const;
    std::uint32_t NextStamp() {
        if (++stamp_ == 0) [[unlikely]] ForgetStamps();
        return stamp_;
    }
    void ForgetStamps();
    void CellAdd(Cell& cell, Slot slot);
    void CellRemove(Cell& cell, Slot slot);
    // The grid coordinate of x on an axis: cell c spans [c, c + 1).
    float ToGrid(float x, int axis) const { return (x - origin_[axis]) * inverseCell_; }
    std::size_t CellIndex(int x, int y, int z) const {
        return static_cast<std::size_t>(x) +
               static_cast<std::size_t>(dims_[0]) * (static_cast<std::size_t>(y) + static_cast<std::size_t>(dims_[1]) * z);
    }

    std::vector<Entry> entries_;
    std::vector<Record> records_;
    std::vector<std::uint32_t> stamps_;  // per slot: the last query that met it
    std::vector<Slot> freeSlots_;
    std::size_t used_ = 0;
    std::vector<Slot> dirty_;
    // A collider left since the last refresh: the grid may be far too large
    // now (every other change that may call for a new one is in dirty_).
    bool removed_ = false;
    std::vector<Slot> loose_;  // boxes outside the grid, too large for it, or not finite

    // The grid: dims_ cells of cellSize_ from origin_, with an empty cell
    // around every listed box at the sides.
    bool sized_ = false;  // Rebuild has run since the world was last empty
    bool built_ = false;  // there are cells (some box was finite)
    std::size_t builtFor_ = 0;      // the collider count it was sized for
    std::size_t looseAtBuild_ = 0;  // boxes left out of it then
    Vec3 origin_{0.0f};
    Vec3 gridHi_{0.0f};
    float cellSize_ = 1.0f;
    float inverseCell_ = 1.0f;
    float slack_ = 0.0f;  // world units the walk reaches beyond its crossings, against rounding
    int dims_[3] = {1, 1, 1};
    std::vector<Cell> cells_;
    std::vector<std::vector<Slot>> overflow_;
    std::vector<std::uint32_t> freeOverflow_;
    std::uint32_t stamp_ = 0;
    std::vector<float> scratch_;

    // An axis ray's line of cells: whether it lies in the grid, where it is
    // inside the grid's box (from enter to beyond), its start's grid
    // coordinate g along the axis, its cells across it, and whether it starts
    // on a cell boundary (then the general walk serves it).
    struct AxisLine {
        bool inGrid = false;
        bool boundary = false;
        float enter = 0.0f;
        float beyond = 0.0f;
        float g = 0.0f;
        int at[3] = {0, 0, 0};
    };
    template <int Axis>
    [[gnu::always_inline]] inline AxisLine LineAlong(Vec3 origin, float d) const;

    struct AxisWalk {
        std::ptrdiff_t index;  // of the first cell
        std::ptrdiff_t stride;
        int cell;
        int step;
        int last;
        float first;  // the distance of the first crossing
        float delta;  // between crossings
        float perDelta;  // about 1 / delta
        float exit;   // where the ray leaves the grid
        float reach;  // how far past its end the walk goes
        std::uint32_t stamp;
    };
    // Walks with a copy of `visit`: a local the hits' stores cannot reach,
    // so its values stay in registers along the walk.
    template <class Visit>
    [[gnu::noinline]] void WalkAlong(const AxisWalk& walk, float limit, const Visit& visitor);
};

template <class Visit>
void BroadPhase::WalkAlong(const AxisWalk& along, float limit, const Visit& visitor) {
    // Locals, out of reach of the hits' stores.
    Visit visit = visitor;
    const AxisWalk walk = along;
    const Cell* const cells = cells_.data();
    const std::vector<Slot>* const overflow = overflow_.data();
    std::uint32_t* const stamps = stamps_.data();
    Entry* const entries = entries_.data();
    std::ptrdiff_t index = walk.index;
    // The walk visits a cell, then goes on while the crossing out of it,
    // first + crossings * delta, is within reach of the end, and the grid
    // goes on. The count of cells that leaves is found before the walk
    // (again when a visit narrows the limit), by that same expression.
    const int toEdge = walk.step > 0 ? walk.last - walk.cell + 1 : walk.cell + 1;
    int visited = 0;
    auto cellsWithin = [&](float limit) {
        const float stop = std::min(walk.exit, limit) + walk.reach;
        auto crossing = [&](int k) { return walk.first + static_cast<float>(k) * walk.delta; };
        // The first k whose crossing is beyond stop: the walk visits k + 1
        // cells. Crossings grow with k, so the steps below find it from any
        // start; the estimate saves most of them.
        const float estimate = (stop - walk.first) * walk.perDelta;
        int k = estimate > 0.0f ? (estimate < static_cast<float>(toEdge) ? static_cast<int>(estimate) : toEdge) : 0;
        while (k > 0 && crossing(k - 1) > stop) --k;
        while (k < toEdge && !(crossing(k) > stop)) ++k;
        return std::min(k + 1, toEdge);
    };
    int count = cellsWithin(limit);
    while (visited < count) {
        const Cell& c = cells[index];
        const Slot* slots = c.count <= Cell::kInline ? c.slots : overflow[c.slots[0]].data();
        const std::uint32_t listed = c.count;  // not read again after each stored hit
        for (std::uint32_t i = 0; i < listed; ++i) {
            const Slot slot = slots[i];
            Entry& entry = entries[slot];
            // A box in one cell is met once along a line of cells; others
            // are marked.
            if (entry.flags & Entry::kMultiCell) [[unlikely]] {
                if (stamps[slot] == walk.stamp) continue;
                stamps[slot] = walk.stamp;
            }
            const float narrowed = visit(entry, limit);
            // Compared as bits: a visit that hands its limit back is seen to
            // (a float compare must allow for NaN).
            if (host::compat::BitCast<std::uint32_t>(narrowed) != host::compat::BitCast<std::uint32_t>(limit)) [[unlikely]] {
                limit = narrowed;
                count = std::min(count, cellsWithin(limit));
            }
        }
        ++visited;
        index += walk.stride;
    }
}

template <int Axis>
BroadPhase::AxisLine BroadPhase::LineAlong(Vec3 o, float d) const {
    constexpr int b = (Axis + 1) % 3;
    constexpr int c = (Axis + 2) % 3;
    AxisLine line;
    // Where the line lies in the grid, if it does: its cells across it, and
    // the part of it inside the grid's box (d is +1 or -1: dividing by it is
    // multiplying by it).
    line.inGrid = built_ && o[b] >= origin_[b] && o[b] <= gridHi_[b] && o[c] >= origin_[c] && o[c] <= gridHi_[c];
    if (!line.inGrid) return line;
    const float gb = ToGrid(o[b], b);
    const float gc = ToGrid(o[c], c);
    float t0 = (origin_[Axis] - o[Axis]) * d;
    float t1 = (gridHi_[Axis] - o[Axis]) * d;
    if (t0 > t1) std::swap(t0, t1);
    line.enter = std::max(0.0f, t0);
    line.beyond = t1;
    line.boundary = OnInnerBoundary(gb) || OnInnerBoundary(gc);
    // (A line that misses the grid visits no cell either way.)
    if (line.enter <= line.beyond) {
        line.g = ToGrid(o[Axis] + d * line.enter, Axis);
        line.boundary = line.boundary || OnInnerBoundary(line.g);
    }
    line.at[b] = CellOf(gb, dims_[b] - 1);
    line.at[c] = CellOf(gc, dims_[c] - 1);
    return line;
}

template <int Axis, class VisitLoose, class VisitGrid>
void BroadPhase::QueryAlong(const Ray& ray, float maxDistance, VisitLoose&& visitLoose, VisitGrid&& visitGrid) {
    const Vec3 o = ray.origin;
    const float d = ray.direction[Axis];
    // The grid as the boxes have it now, before anything is decided from it.
    Refresh();
    const AxisLine line = LineAlong<Axis>(o, d);
    // A start on a cell boundary, across the line or along it, takes the
    // general walk, which visits the cells on both sides; before any visit,
    // so that nothing is met twice.
    if (line.boundary) [[unlikely]]
        return Query(ray, maxDistance, visitLoose, visitGrid);
    const bool inGrid = line.inGrid;
    const float enter = line.enter;
    const float beyond = line.beyond;
    const float g = line.g;
    int at[3] = {line.at[0], line.at[1], line.at[2]};  // the first cell
    const std::uint32_t stamp = NextStamp();
    Entry* const entries = entries_.data();
    float limit = maxDistance;
    for (std::size_t i = 0; i < loose_.size(); ++i) limit = visitLoose(entries[loose_[i]], limit);
    const float exit = std::min(limit, beyond);
    if (!inGrid || !(enter <= exit)) return;
    const int cell = CellOf(g, dims_[Axis] - 1);
    at[Axis] = cell;
    const std::ptrdiff_t strides[3] = {1, dims_[0], static_cast<std::ptrdiff_t>(dims_[0]) * dims_[1]};
    const int step = d > 0.0f ? 1 : -1;
    const float first = (origin_[Axis] + static_cast<float>(cell + (step > 0)) * cellSize_ - o[Axis]) * d;
    const AxisWalk walk{static_cast<std::ptrdiff_t>(CellIndex(at[0], at[1], at[2])), strides[Axis] * step, cell,
                        step, dims_[Axis] - 1, first, cellSize_, inverseCell_, exit, slack_, stamp};
    WalkAlong(walk, limit, visitGrid);
}

template <int Axis, class VisitLoose, class VisitGrid>
bool BroadPhase::QueryEveryAlong(Vec3 o, float d, float maxDistance, std::uint8_t offPath, VisitLoose&& visitLoose,
                                 VisitGrid&& visitGrid) {
    Refresh();
    // As in QueryAlong: a start on a cell boundary takes the general walk.
    const AxisLine line = LineAlong<Axis>(o, d);
    if (line.boundary) [[unlikely]] return false;
    const bool inGrid = line.inGrid;
    const float enter = line.enter;
    const float beyond = line.beyond;
    const float g = line.g;
    // The index of the line's cells on the other axes.
    const std::ptrdiff_t across = static_cast<std::ptrdiff_t>(CellIndex(line.at[0], line.at[1], line.at[2]));
    const std::uint32_t stamp = NextStamp();
    Entry* const entries = entries_.data();
    for (const Slot slot : loose_) visitLoose(entries[slot]);
    const float exit = std::min(maxDistance, beyond);
    if (!inGrid || !(enter <= exit)) return true;

    // The cells to visit: the first, then on while the crossing out of a
    // cell, first + k * cellSize_, is within reach of the end (WalkAlong's
    // count, for a limit that stays).
    const int last = dims_[Axis] - 1;
    const int cell = CellOf(g, last);
    const int step = d > 0.0f ? 1 : -1;
    const float first = (origin_[Axis] + static_cast<float>(cell + (step > 0)) * cellSize_ - o[Axis]) * d;
    const int toEdge = step > 0 ? last - cell + 1 : cell + 1;
    const float stop = exit + slack_;
    auto crossing = [&](int k) { return first + static_cast<float>(k) * cellSize_; };
    const float estimate = (stop - first) * inverseCell_;
    int k = estimate > 0.0f ? (estimate < static_cast<float>(toEdge) ? static_cast<int>(estimate) : toEdge) : 0;
    while (k > 0 && crossing(k - 1) > stop) --k;
    while (k < toEdge && !(crossing(k) > stop)) ++k;
    const int count = std::min(k + 1, toEdge);

    constexpr std::ptrdiff_t kUnit = 1;
    const std::ptrdiff_t stride =
        (Axis == 0 ? kUnit : (Axis == 1 ? dims_[0] : static_cast<std::ptrdiff_t>(dims_[0]) * dims_[1])) * step;
    const Cell* at = cells_.data() + across + static_cast<std::ptrdiff_t>(cell) * (stride * step);
    const std::vector<Slot>* const overflow = overflow_.data();
    std::uint32_t* const stamps = stamps_.data();
    const std::uint8_t offPathOrMarked = offPath | Entry::kMultiCell;
    for (int n = count; n > 0; --n, at += stride) {
        const std::uint32_t listed = at->count;
        const Slot* slots = listed <= Cell::kInline ? at->slots : overflow[at->slots[0]].data();
        for (std::uint32_t i = 0; i < listed; ++i) {
            const Slot slot = slots[i];
            Entry& entry = entries[slot];
            // One test of the flags passes the common entry.
            if (entry.flags & offPathOrMarked) [[unlikely]] {
                // A box in one cell is met once along a line of cells;
                // others are marked.
                if (entry.flags & Entry::kMultiCell) {
                    if (stamps[slot] == stamp) continue;
                    stamps[slot] = stamp;
                }
                if (entry.flags & offPath) {
                    visitLoose(entry);
                    continue;
                }
            }
            visitGrid(entry);
        }
    }
    return true;
}

// --- the walk --------------------------------------------------------------------

template <class VisitLoose, class VisitGrid>
void BroadPhase::Query(const Ray& ray, float maxDistance, VisitLoose&& visitLoose, VisitGrid&& visitGrid) {
    Refresh();
    const std::uint32_t stamp = NextStamp();
    std::uint32_t* const stamps = stamps_.data();
    Entry* const entries = entries_.data();
    float limit = maxDistance;
    for (std::size_t i = 0; i < loose_.size(); ++i) limit = visitLoose(entries[loose_[i]], limit);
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
    // the next cell, first + crossings * delta (from the count, not by
    // accumulation: no drift over a long walk). An axis the ray does not
    // move on may have its coordinate on a boundary: then the cells below
    // it are walked too (`lane` steps there).
    struct Axis {
        int cell = 0;
        int step = 0;
        int last = 0;
        std::ptrdiff_t stride = 0;
        std::ptrdiff_t lane = 0;
        std::ptrdiff_t below = 0;  // a moving axis whose start is on a boundary: to the cell below
        float first = std::numeric_limits<float>::infinity();
        float delta = 0.0f;
        float crossings = 0.0f;
        float next = std::numeric_limits<float>::infinity();
        float slack = 0.0f;  // how near two crossings count as one corner
    };
    std::ptrdiff_t index = 0;
    auto setUp = [&](Axis& axis, int a, std::ptrdiff_t stride) {
        const float at = d[a] == 0.0f ? o[a] : o[a] + d[a] * enter;
        const float g = ToGrid(at, a);
        axis.cell = CellOf(g, dims_[a] - 1);
        axis.last = dims_[a] - 1;
        index += stride * axis.cell;
        const bool onBoundary = axis.cell > 0 && OnInnerBoundary(g);
        if (d[a] == 0.0f) {
            if (onBoundary) axis.lane = -stride;
            return;
        }
        if (onBoundary) axis.below = -stride;
        axis.step = d[a] > 0.0f ? 1 : -1;
        axis.stride = stride * axis.step;
        const float inverse = 1.0f / d[a];
        axis.first = (origin_[a] + static_cast<float>(axis.cell + (axis.step > 0)) * cellSize_ - o[a]) * inverse;
        axis.delta = cellSize_ * std::abs(inverse);
        axis.next = axis.first;
        axis.slack = slack_ * std::abs(inverse);
    };
    Axis x, y, z;
    setUp(x, 0, 1);
    setUp(y, 1, dims_[0]);
    setUp(z, 2, static_cast<std::ptrdiff_t>(dims_[0]) * dims_[1]);
    const float reach = slack_;  // beyond the end: a box that starts right there counts

    const Cell* const cells = cells_.data();
    const std::vector<Slot>* const overflow = overflow_.data();
    auto visitCell = [&](std::ptrdiff_t at) __attribute__((always_inline)) {
        const Cell& c = cells[at];
        const Slot* slots = c.count <= Cell::kInline ? c.slots : overflow[c.slots[0]].data();
        for (std::uint32_t i = 0; i < c.count; ++i) {
            const Slot slot = slots[i];
            if (stamps[slot] == stamp) continue;
            stamps[slot] = stamp;
            limit = visitGrid(entries[slot], limit);
        }
    };
    auto visitLanes = [&](std::ptrdiff_t at) {
        visitCell(at);
        for (const std::ptrdiff_t lane : {x.lane, y.lane, z.lane})
            if (lane) visitCell(at + lane);
        if (x.lane && y.lane) visitCell(at + x.lane + y.lane);
        if (x.lane && z.lane) visitCell(at + x.lane + z.lane);
        if (y.lane && z.lane) visitCell(at + y.lane + z.lane);
    };
    const bool lanes = (x.lane | y.lane | z.lane) != 0;

    // A start on a boundary of an axis the ray moves on: a box on the other
    // side touches the ray's origin (met at distance 0), and the walk never
    // goes there.
    if (x.below | y.below | z.below) [[unlikely]] {
        for (int mask = 1; mask < 8; ++mask) {
            const std::ptrdiff_t offsets[3] = {x.below, y.below, z.below};
            std::ptrdiff_t at = index;
            bool usable = true;
            for (int k = 0; k < 3; ++k) {
                if (!(mask & (1 << k))) continue;
                if (!offsets[k]) usable = false;
                at += offsets[k];
            }
            if (usable) visitLanes(at);
        }
    }

    // A ray along an axis (a slide's, a camera's straight ahead): one axis
    // moves, there are no corners; a walk of its own, small enough for its
    // state to stay in registers.
    // (After cells visited off the line, the general walk's marks are needed.)
    if ((x.step != 0) + (y.step != 0) + (z.step != 0) == 1 && !lanes && !(x.below | y.below | z.below)) {
        const Axis& m = x.step != 0 ? x : (y.step != 0 ? y : z);
        AxisWalk walk{index, m.stride, m.cell, m.step, m.last, m.first, m.delta, 1.0f / m.delta, exit, reach, stamp};
        WalkAlong(walk, limit, visitGrid);
        return;
    }

    // Steps the axis into its next cell; false when that is past the end.
    auto advance = [&](Axis& axis) {
        if (axis.next > std::min(exit, limit) + reach) return false;
        axis.cell += axis.step;
        if (axis.cell < 0 || axis.cell > axis.last) return false;
        index += axis.stride;
        axis.crossings += 1.0f;
        axis.next = axis.first + axis.crossings * axis.delta;
        return true;
    };
    // A crossing of `second` this close after that of `first` is taken as
    // the same corner: the cells of the other orders are visited as well.
    auto corner = [&](const Axis& first, const Axis& second) {
        return second.step != 0 && second.next - first.next <= first.slack + second.slack;
    };
    for (;;) {
        if (lanes) [[unlikely]] visitLanes(index);
        else visitCell(index);
        Axis& a = x.next <= y.next ? (x.next <= z.next ? x : z) : (y.next <= z.next ? y : z);
        Axis& b = &a == &x ? y : x;
        Axis& c = &a == &z ? y : z;
        const bool withB = corner(a, b);
        const bool withC = corner(a, c);
        if (withB || withC) [[unlikely]] {
            // Near a corner: every cell around it (the far one is visited
            // next, as the walk goes on from there).
            const int full = 1 | (withB ? 2 : 0) | (withC ? 4 : 0);
            for (int mask = 1; mask < full; ++mask) {
                if ((mask & full) != mask) continue;
                std::ptrdiff_t at = index;
                bool inside = true;
                const Axis* axes[3] = {&a, &b, &c};
                for (int k = 0; k < 3; ++k) {
                    if (!(mask & (1 << k))) continue;
                    const int cell = axes[k]->cell + axes[k]->step;
                    if (cell < 0 || cell > axes[k]->last) inside = false;
                    at += axes[k]->stride;
                }
                if (!inside) continue;
                if (lanes) visitLanes(at);
                else visitCell(at);
            }
            bool more = advance(a);
            if (withB) more = advance(b) && more;
            if (withC) more = advance(c) && more;
            if (!more) return;
            continue;
        }
        if (!advance(a)) return;
    }
}

}  // namespace host::detail
