#include "host/physics/broad_phase.h"

#include "host/physics/collider.h"
#include "host/scene/layers.h"
#include "host/scene/scene_object.h"

namespace host::detail {

namespace {
// Grid sizing: at most this many cells per collider (and kMinCells at least
// allowed); a box that would be listed in more than kMaxCellsPerBox cells is
// tested by every query instead.
constexpr std::size_t kCellsPerCollider = 8;
constexpr std::size_t kMinCells = 4096;
constexpr long long kMaxCellsPerBox = 64;

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

BroadPhase::Slot BroadPhase::Add(Collider& collider) {
    Slot slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<Slot>(entries_.size());
        entries_.emplace_back();
        records_.emplace_back();
        stamps_.push_back(0);
    }
    // A reused slot keeps its stamp: an older query's mark, never the next one's.
    entries_[slot] = Entry{};
    entries_[slot].collider = &collider;
    Record& r = records_[slot];
    r = Record{};
    r.object = &collider.GetSceneObject();
    r.inUse = true;
    ++used_;
    // Placed at the next query, once its box is known.
    r.dirty = true;
    dirty_.push_back(slot);
    return slot;
}

void BroadPhase::Remove(Slot slot) {
    Record& r = records_[slot];
    if (!r.inUse) return;
    if (r.dirty) {
        auto it = std::find(dirty_.begin(), dirty_.end(), slot);
        if (it != dirty_.end()) {
            *it = dirty_.back();
            dirty_.pop_back();
        }
    } else {
        Unplace(slot);
    }
    r = Record{};
    entries_[slot] = Entry{};
    --used_;
    removed_ = true;
    freeSlots_.push_back(slot);
}

void BroadPhase::MarkMoved(Slot slot, bool hierarchy) {
    if (hierarchy) entries_[slot].bodyEpoch = 0;
    Record& r = records_[slot];
    if (r.dirty) return;
    // Out of the grid now: a query finds it again before walking.
    Unplace(slot);
    r.dirty = true;
    dirty_.push_back(slot);
}

void BroadPhase::ForgetStamps() {
    // Wrapped: forget every old mark.
    std::fill(stamps_.begin(), stamps_.end(), 0u);
    stamp_ = 1;
}

void BroadPhase::RefreshEntry(Slot slot) {
    Entry& e = entries_[slot];
    // Bring the transform's cached world pose up to date: a transform that
    // stays stale tells its colliders nothing of its next move.
    (void)e.collider->GetSceneObject().GetTransform().WorldVersion();
    e.layerBit = LayerBit(records_[slot].object->Layer());
    e.SetFlag(Entry::kTrigger, e.collider->IsTrigger());
    e.SetFlag(Entry::kInexact, !e.collider->ExactWorldBox(e.lo, e.hi));
    if (!e.Exact()) {
        const Bounds bounds = e.collider->WorldBounds();
        e.lo = bounds.Min();
        e.hi = bounds.Max();
    }
}

void BroadPhase::RefreshMoved() {
    removed_ = false;
    if (dirty_.empty() && !NeedsRebuild()) return;
    for (Slot slot : dirty_) {
        records_[slot].dirty = false;
        RefreshEntry(slot);
        Place(slot);
    }
    dirty_.clear();
    if (NeedsRebuild()) Rebuild();
}

bool BroadPhase::NeedsRebuild() const {
    if (!sized_) return used_ > 0;
    // Many more boxes outside the grid than when it was made, or far more
    // or fewer colliders than it was sized for: size it again (rare, so its
    // cost is spread thin).
    if (loose_.size() > looseAtBuild_ + 16 + used_ / 8) return true;
    return used_ > 2 * builtFor_ + 64 || (builtFor_ > 256 && used_ < builtFor_ / 4);
}

bool BroadPhase::CellRange(const Entry& e, int lo[3], int hi[3]) const {
    if (!built_) return false;
    long long count = 1;
    for (int a = 0; a < 3; ++a) {
        // Cells [c, c + 1) meeting the closed extent: a box whose face is
        // on a boundary stays out of the cell beyond it (a ray on that
        // boundary walks both sides). The sides stay empty. The compares
        // also turn away a box that is not finite (or inside out).
        const float from = ToGrid(e.lo[a], a);
        const float to = ToGrid(e.hi[a], a);
        if (!(from >= 1.0f) || !(to <= static_cast<float>(dims_[a] - 1)) || !(from <= to)) return false;
        lo[a] = FloorToInt(from);
        hi[a] = std::max(lo[a], CeilToInt(to) - 1);
        count *= hi[a] - lo[a] + 1;
    }
    return count <= kMaxCellsPerBox;
}

void BroadPhase::Place(Slot slot) {
    Record& r = records_[slot];
    if (CellRange(entries_[slot], r.cellLo, r.cellHi)) {
        r.inGrid = true;
        entries_[slot].SetFlag(Entry::kMultiCell, r.cellLo[0] != r.cellHi[0] || r.cellLo[1] != r.cellHi[1] ||
                                                      r.cellLo[2] != r.cellHi[2]);
        for (int z = r.cellLo[2]; z <= r.cellHi[2]; ++z)
            for (int y = r.cellLo[1]; y <= r.cellHi[1]; ++y)
                for (int x = r.cellLo[0]; x <= r.cellHi[0]; ++x) CellAdd(cells_[CellIndex(x, y, z)], slot);
        return;
    }
    r.inGrid = false;
    r.looseIndex = static_cast<std::uint32_t>(loose_.size());
    loose_.push_back(slot);
}

void BroadPhase::Unplace(Slot slot) {
    Record& r = records_[slot];
    if (r.inGrid) {
        r.inGrid = false;
        for (int z = r.cellLo[2]; z <= r.cellHi[2]; ++z)
            for (int y = r.cellLo[1]; y <= r.cellHi[1]; ++y)
                for (int x = r.cellLo[0]; x <= r.cellHi[0]; ++x) CellRemove(cells_[CellIndex(x, y, z)], slot);
        return;
    }
    const std::uint32_t index = r.looseIndex;
    if (index < loose_.size() && loose_[index] == slot) {
        loose_[index] = loose_.back();
        records_[loose_[index]].looseIndex = index;
        loose_.pop_back();
    }
}

void BroadPhase::CellAdd(Cell& cell, Slot slot) {
    if (cell.count < Cell::kInline) {
        cell.slots[cell.count++] = slot;
        return;
    }
    if (cell.count == Cell::kInline) {
        // Full: its slots move to an overflow list.
        std::uint32_t list;
        if (!freeOverflow_.empty()) {
            list = freeOverflow_.back();
            freeOverflow_.pop_back();
        } else {
            list = static_cast<std::uint32_t>(overflow_.size());
            overflow_.emplace_back();
        }
        overflow_[list].assign(cell.slots, cell.slots + Cell::kInline);
        cell.slots[0] = list;
    }
    overflow_[cell.slots[0]].push_back(slot);
    ++cell.count;
}

void BroadPhase::CellRemove(Cell& cell, Slot slot) {
    // Keeps the cell's order, so walks meet colliders in the order listed.
    if (cell.count <= Cell::kInline) {
        Slot* end = cell.slots + cell.count;
        Slot* at = std::find(cell.slots, end, slot);
        if (at == end) return;
        std::copy(at + 1, end, at);
        --cell.count;
        return;
    }
    const std::uint32_t list = cell.slots[0];
    std::vector<Slot>& slots = overflow_[list];
    auto at = std::find(slots.begin(), slots.end(), slot);
    if (at == slots.end()) return;
    slots.erase(at);
    if (--cell.count == Cell::kInline) {
        std::copy(slots.begin(), slots.end(), cell.slots);
        slots.clear();
        freeOverflow_.push_back(list);
    }
}

void BroadPhase::Rebuild() {
    for (Slot slot = 0; slot < records_.size(); ++slot)
        if (records_[slot].inUse && !records_[slot].dirty) Unplace(slot);
    loose_.clear();
    cells_.clear();
    freeOverflow_.clear();
    for (std::uint32_t i = 0; i < overflow_.size(); ++i) {
        overflow_[i].clear();
        freeOverflow_.push_back(i);
    }
    built_ = false;
    sized_ = used_ > 0;
    builtFor_ = used_;
    looseAtBuild_ = 0;
    if (used_ == 0) return;

    // A cell is as large as a typical box (the median of their largest
    // sides), so that a board of unit cubes has one cube a cell; the grid
    // spans every finite box but the few far larger than that (tested on
    // every query anyway), with an empty cell beyond on each side.
    scratch_.clear();
    for (Slot slot = 0; slot < entries_.size(); ++slot) {
        const Entry& e = entries_[slot];
        if (!records_[slot].inUse || !Finite(e.lo) || !Finite(e.hi)) continue;
        const Vec3 size = e.hi - e.lo;
        scratch_.push_back(std::max({size.x, size.y, size.z}));
    }
    if (!scratch_.empty()) {
        auto middle = scratch_.begin() + static_cast<std::ptrdiff_t>(scratch_.size() / 2);
        std::nth_element(scratch_.begin(), middle, scratch_.end());
        const float typical = *middle;
        Vec3 lo(std::numeric_limits<float>::max());
        Vec3 hi(std::numeric_limits<float>::lowest());
        for (Slot slot = 0; slot < entries_.size(); ++slot) {
            const Entry& e = entries_[slot];
            if (!records_[slot].inUse || !Finite(e.lo) || !Finite(e.hi)) continue;
            const Vec3 size = e.hi - e.lo;
            if (typical > 0.0f && std::max({size.x, size.y, size.z}) > 16.0f * typical) continue;
            lo = glm::min(lo, e.lo);
            hi = glm::max(hi, e.hi);
        }
        const Vec3 span = hi - lo;
        const float largest = std::max({span.x, span.y, span.z});
        float cell = typical;
        if (!(cell > largest * 1e-4f)) cell = std::max(largest / std::cbrt(static_cast<float>(used_)), 1e-3f);
        const std::size_t budget = std::max(kMinCells, kCellsPerCollider * used_);
        for (;;) {
            double total = 1.0;
            for (int a = 0; a < 3; ++a) total *= std::floor(static_cast<double>(span[a]) / cell) + 4.0;
            if (total <= static_cast<double>(budget)) break;
            cell *= 1.26f;  // about the cube root of 2: half the cells
        }
        const float maxAbs =
            std::max({std::abs(lo.x), std::abs(lo.y), std::abs(lo.z), std::abs(hi.x), std::abs(hi.y), std::abs(hi.z)});
        cellSize_ = cell;
        inverseCell_ = 1.0f / cell;
        // Far above the rounding of a crossing's distance (a few units in
        // the last place of the coordinates), far below a cell.
        slack_ = (maxAbs + cell) * 1e-5f;
        origin_ = lo - Vec3(cell);
        for (int a = 0; a < 3; ++a)
            dims_[a] = static_cast<int>(std::floor((hi[a] - origin_[a]) * inverseCell_)) + 3;
        gridHi_ = origin_ + Vec3(static_cast<float>(dims_[0]), static_cast<float>(dims_[1]),
                                 static_cast<float>(dims_[2])) * cell;
        cells_.assign(static_cast<std::size_t>(dims_[0]) * static_cast<std::size_t>(dims_[1]) *
                          static_cast<std::size_t>(dims_[2]),
                      Cell{});
        built_ = true;
    }
    for (Slot slot = 0; slot < records_.size(); ++slot)
        if (records_[slot].inUse && !records_[slot].dirty) Place(slot);
    looseAtBuild_ = loose_.size();
}

}  // namespace host::detail
