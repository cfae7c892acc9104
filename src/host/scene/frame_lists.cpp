/*
 * Keeps each frame list as an ordered vector plus a batch of unsorted newcomers. Adding appends to
 * the batch and removing leaves a null hole, so both avoid shifting entries; reading a list first
 * closes the holes, then sorts the batch and merges it in. Each component carries its slot in
 * every list it is on, with bits telling whether that slot points into the batch or the ordered
 * vector. Whatever moves an entry must therefore rewrite its slot, or a later removal would clear
 * another component's entry.
 */
#include "host/scene/frame_lists.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

#include "host/core/errors.h"
#include "host/core/type_name.h"
#include "host/scene/scene.h"
#include "host/scene/scene_object.h"

namespace host {

// Numbers start at 3, after the scene's own lists. Relaxed order is enough because callers need
// only distinct numbers.
detail::FrameListId detail::NewFrameListId() {
    static std::atomic<unsigned> next{kSceneFrameListCount};
    const unsigned id = next.fetch_add(1, std::memory_order_relaxed);
    // The counter is wider than FrameListId, so 65536 is caught here instead of wrapping to 0, the
    // starting list's number.
    if (id > std::numeric_limits<FrameListId>::max()) {
        // Declared from a function-local static: no exception can leave it.
        std::fputs("FrameLists: more frame lists declared than a FrameListId can number\n", stderr);
        std::abort();
    }
    return static_cast<FrameListId>(id);
}

// The order of joining fixes each list's position, which is also its bit in the component's masks.
// A type that overrides only OnPhysicsStep gets lists {0, 2}, so its physics list sits at position
// 1. A list reached twice, say through a base, keeps its first position.
void FrameListStore::Join(detail::FrameTraits& traits, detail::FrameListId list, const std::type_info& kind) {
    for (std::uint8_t k = 0; k < traits.listCount; ++k)
        if (traits.lists[k] == list) return;
    if (traits.listCount == detail::kMaxFrameListsPerKind)
        throw HostError(fmt::format("FrameLists: the kind {} joins more than {} frame lists", SimpleTypeName(kind),
                                    detail::kMaxFrameListsPerKind));
    traits.lists[traits.listCount++] = list;
}

int FrameListStore::PositionOf(const Component& component, detail::FrameListId list) {
    const detail::FrameTraits& traits = component.frame_.traits;
    for (int k = 0; k < traits.listCount; ++k)
        if (traits.lists[k] == list) return k;
    return -1;
}

FrameListStore::Ordered& FrameListStore::Further(detail::FrameListId list) const {
    const std::size_t index = list - kInPlaceLists;
    // Growing a deque at its end leaves references to its elements valid. List 18 has index 2 and
    // makes the deque at least 3 long.
    if (index >= further_.size()) further_.resize(index + 1);
    return further_[index];
}

void FrameListStore::Enabled(Component& component) {
    const detail::FrameTraits& traits = component.frame_.traits;
    for (int k = 0; k < traits.listCount; ++k) {
        const detail::FrameListId list = traits.lists[k];
        if (list == StartingList::kId && component.started_) continue;
        if (list == PhysicsSteppingList::kId && component.physicsStepsPaused_) continue;
        Add(k, component);
    }
}

void FrameListStore::Disabled(Component& component) {
    // Each Remove clears its bit, so the loop ends after the highest one set: with listed at
    // binary 101 it stops after k = 2.
    for (int k = 0; component.frame_.listed; ++k) Remove(k, component);
}

// Every kind's first list is the starting one.
void FrameListStore::Started(Component& component) { Remove(0, component); }

void FrameListStore::PhysicsStepsPausedChanged(Component& component) {
    const int k = PositionOf(component, PhysicsSteppingList::kId);
    if (k < 0) return;
    if (component.physicsStepsPaused_) Remove(k, component);
    else Add(k, component);
}

void FrameListStore::Moved(Component& component) {
    // Taken out and put back: the new place is found when the list is read.
    const std::uint8_t listed = component.frame_.listed;
    // The loop tests a copy of the mask taken beforehand, since Remove and Add both rewrite the
    // live one.
    for (int k = 0; k < component.frame_.traits.listCount; ++k) {
        if (!(listed & (1u << k))) continue;
        Remove(k, component);
        Add(k, component);
    }
}

void FrameListStore::SnapshotOf(detail::FrameListId list, std::vector<Component*>& out) const {
    // After the flush the items hold no nulls, so the copy has none either.
    Flush(list);
    const std::vector<Component*>& items = At(list).items;
    out.assign(items.begin(), items.end());
}

void FrameListStore::Add(int position, Component& component) {
    detail::FrameListEntry& entry = component.frame_;
    const auto bit = static_cast<std::uint8_t>(1u << position);
    if (entry.listed & bit) return;
    const detail::FrameListId list = entry.traits.lists[position];
    Ordered& ordered = At(list);
    // Compacting must come before the slot is taken from the batch's size below. With 33 holes it
    // runs at 65 entries (66 > 65) but not at 66.
    if (ordered.pendingHoles > 32 && ordered.pendingHoles * 2 > ordered.pending.size()) CompactPending(ordered, list);
    entry.listed |= bit;
    entry.pending |= bit;
    entry.slot[position] = static_cast<std::uint32_t>(ordered.pending.size());
    ordered.pending.push_back(&component);
}

void FrameListStore::Remove(int position, Component& component) {
    detail::FrameListEntry& entry = component.frame_;
    const auto bit = static_cast<std::uint8_t>(1u << position);
    if (!(entry.listed & bit)) return;
    Ordered& ordered = At(entry.traits.lists[position]);
    entry.listed &= static_cast<std::uint8_t>(~bit);
    if (entry.pending & bit) {
        entry.pending &= static_cast<std::uint8_t>(~bit);
        // The entry is nulled, not erased, so the slots of its neighbours stay right.
        ordered.pending[entry.slot[position]] = nullptr;
        ++ordered.pendingHoles;
    } else {
        ordered.items[entry.slot[position]] = nullptr;
        ++ordered.holes;
    }
}

void FrameListStore::CompactPending(Ordered& ordered, detail::FrameListId list) {
    std::size_t kept = 0;
    for (Component* c : ordered.pending) {
        if (!c) continue;
        c->frame_.slot[PositionOf(*c, list)] = static_cast<std::uint32_t>(kept);
        // The write index never passes the read position, so no entry is overwritten before it is
        // read.
        ordered.pending[kept++] = c;
    }
    ordered.pending.resize(kept);
    ordered.pendingHoles = 0;
}

void FrameListStore::Flush(detail::FrameListId list) const {
    Ordered& ordered = At(list);
    if (ordered.holes > 0) {
        std::size_t kept = 0;
        for (std::size_t j = 0; j < ordered.items.size(); ++j) {
            Component* c = ordered.items[j];
            if (!c) continue;
            // Entries ahead of the first hole stay where they are and keep their slots.
            if (kept != j) {
                ordered.items[kept] = c;
                c->frame_.slot[PositionOf(*c, list)] = static_cast<std::uint32_t>(kept);
            }
            ++kept;
        }
        ordered.items.resize(kept);
        ordered.holes = 0;
    }
    // Holes have to be closed by now: the merge dereferences ordered items without a null check. A
    // batch of nothing but nulls still goes in, to be emptied.
    if (!ordered.pending.empty()) MergePending(ordered, list);
}

void FrameListStore::MergePending(Ordered& ordered, detail::FrameListId list) const {
    keyed_.clear();
    keys_.clear();
    for (Component* c : ordered.pending) {
        if (!c) continue;
        // From here the component counts as an ordered item; its slot is stale until the loop at
        // the end of the merge sets it.
        c->frame_.pending &= static_cast<std::uint8_t>(~(1u << PositionOf(*c, list)));
        const std::size_t begin = keys_.size();
        AppendOrderKey(*c, keys_);
        // Keys are kept as offsets because keys_ may reallocate as later keys are appended.
        keyed_.push_back({c, begin, keys_.size()});
    }
    ordered.pending.clear();
    ordered.pendingHoles = 0;
    if (keyed_.empty()) return;

    auto keyOf = [this](const Keyed& k) { return std::pair(keys_.begin() + k.begin, keys_.begin() + k.end); };
    auto keyLess = [&](const Keyed& x, const Keyed& y) {
        const auto [xb, xe] = keyOf(x);
        const auto [yb, ye] = keyOf(y);
        return std::lexicographical_compare(xb, xe, yb, ye);
    };
    // A new hierarchy's components arrive in hierarchy order already (a
    // construction batch enables them top down): one pass tells.
    if (!std::is_sorted(keyed_.begin(), keyed_.end(), keyLess)) std::sort(keyed_.begin(), keyed_.end(), keyLess);
    // True when an ordered item comes before a pending one.
    auto before = [&](const Component* item, const Keyed& k) {
        probeKey_.clear();
        AppendOrderKey(*item, probeKey_);
        const auto [kb, ke] = keyOf(k);
        return std::lexicographical_compare(probeKey_.begin(), probeKey_.end(), kb, ke);
    };

    std::vector<Component*>& items = ordered.items;
    merged_.clear();
    merged_.reserve(items.size() + keyed_.size());
    std::size_t from = 0;
    std::size_t firstMoved = std::numeric_limits<std::size_t>::max();
    // With items A, C, E and pending B, D: B lands at 1, so A is copied and then B; D lands at 2,
    // so C and then D follow; E is the tail. Only slots from 1 on are rewritten.
    for (const Keyed& k : keyed_) {
        // Pending components are in order, so each goes at or after the last.
        std::size_t lo = from, hi = items.size();
        if (lo < hi && before(items[hi - 1], k)) lo = hi;  // the common case: at the end
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (before(items[mid], k)) lo = mid + 1;
            else hi = mid;
        }
        merged_.insert(merged_.end(), items.begin() + static_cast<std::ptrdiff_t>(from),
                       items.begin() + static_cast<std::ptrdiff_t>(lo));
        firstMoved = std::min(firstMoved, merged_.size());
        merged_.push_back(k.component);
        from = lo;
    }
    merged_.insert(merged_.end(), items.begin() + static_cast<std::ptrdiff_t>(from), items.end());
    // The swap leaves the old storage in merged_ for the next merge to reuse.
    items.swap(merged_);
    for (std::size_t j = firstMoved; j < items.size(); ++j)
        items[j]->frame_.slot[PositionOf(*items[j], list)] = static_cast<std::uint32_t>(j);
}

// Builds scene, sibling orders from the root down, 0, then attach order. In scene 5, a component
// of order 7 on child 2 of root 1 gets {5, 1, 2, 0, 7}; one of order 3 on the root itself gets {5,
// 1, 0, 3} and sorts first, as 0 < 2. The persistent scene takes the largest value and so comes
// last.
void FrameListStore::AppendOrderKey(const Component& component, std::vector<std::uint64_t>& out) {
    const SceneObject& owner = *component.owner_;
    const Scene& scene = owner.GetScene();
    out.push_back(scene.IsPersistent() ? std::numeric_limits<std::uint64_t>::max() : scene.Id());
    const std::size_t path = out.size();
    // The walk up the parents yields the path leaf first, so it is reversed afterwards, leaving
    // alone the scene entry and any earlier keys in the vector.
    for (const SceneObject* o = &owner; o; o = o->Parent()) out.push_back(o->siblingOrder_);
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(path), out.end());
    // An object's own components come before its children (orders start at 1).
    out.push_back(0);
    out.push_back(component.frame_.order);
}

}  // namespace host
