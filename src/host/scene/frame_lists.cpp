#include "host/scene/frame_lists.h"

#include <algorithm>
#include <limits>

#include "host/render/light.h"
#include "host/render/mesh_renderer.h"
#include "host/scene/scene.h"
#include "host/scene/scene_object.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"

namespace host {

detail::FrameTraits FrameLists::MakeTraits(const Component& component, std::uint8_t frameCallbacks) {
    std::uint8_t lists = Bit(List::Starting);
    if (frameCallbacks & detail::kTakesUpdate) lists |= Bit(List::Updating);
    if (frameCallbacks & detail::kTakesPhysicsStep) lists |= Bit(List::PhysicsStepping);
    if (dynamic_cast<const MeshRenderer*>(&component)) lists |= Bit(List::Renderers);
    if (dynamic_cast<const Canvas*>(&component)) lists |= Bit(List::Canvases);
    if (dynamic_cast<const Graphic*>(&component)) lists |= Bit(List::Graphics);
    if (dynamic_cast<const TextLabel*>(&component)) lists |= Bit(List::TextLabels);
    if (dynamic_cast<const Light*>(&component)) lists |= Bit(List::Lights);
    return {frameCallbacks, lists};
}

void FrameLists::Enabled(Component& component) {
    for (std::size_t i = 0; i < kCount; ++i) {
        const List list = static_cast<List>(i);
        if (!(component.frame_.traits.lists & Bit(list))) continue;
        if (list == List::Starting && component.started_) continue;
        if (list == List::PhysicsStepping && component.physicsStepsPaused_) continue;
        Add(list, component);
    }
}

void FrameLists::Disabled(Component& component) {
    for (std::size_t i = 0; i < kCount; ++i) Remove(static_cast<List>(i), component);
}

void FrameLists::Started(Component& component) { Remove(List::Starting, component); }

void FrameLists::PhysicsStepsPausedChanged(Component& component) {
    if (!(component.frame_.traits.lists & Bit(List::PhysicsStepping))) return;
    if (component.physicsStepsPaused_) Remove(List::PhysicsStepping, component);
    else Add(List::PhysicsStepping, component);
}

void FrameLists::Moved(Component& component) {
    // Taken out and put back: the new place is found when the list is read.
    for (std::size_t i = 0; i < kCount; ++i) {
        const List list = static_cast<List>(i);
        if (!(component.frame_.listed & Bit(list))) continue;
        Remove(list, component);
        Add(list, component);
    }
}

void FrameLists::Snapshot(List list, std::vector<Component*>& out) const {
    Flush(list);
    const std::vector<Component*>& items = lists_[Index(list)].items;
    out.assign(items.begin(), items.end());
}

void FrameLists::Add(List list, Component& component) {
    detail::FrameListEntry& entry = component.frame_;
    const std::uint8_t bit = Bit(list);
    if (entry.listed & bit) return;
    Ordered& ordered = lists_[Index(list)];
    if (ordered.pendingHoles > 32 && ordered.pendingHoles * 2 > ordered.pending.size())
        CompactPending(ordered, Index(list));
    entry.listed |= bit;
    entry.pending |= bit;
    entry.slot[Index(list)] = static_cast<std::uint32_t>(ordered.pending.size());
    ordered.pending.push_back(&component);
}

void FrameLists::Remove(List list, Component& component) {
    detail::FrameListEntry& entry = component.frame_;
    const std::uint8_t bit = Bit(list);
    if (!(entry.listed & bit)) return;
    Ordered& ordered = lists_[Index(list)];
    entry.listed &= static_cast<std::uint8_t>(~bit);
    if (entry.pending & bit) {
        entry.pending &= static_cast<std::uint8_t>(~bit);
        ordered.pending[entry.slot[Index(list)]] = nullptr;
        ++ordered.pendingHoles;
    } else {
        ordered.items[entry.slot[Index(list)]] = nullptr;
        ++ordered.holes;
    }
}

void FrameLists::CompactPending(Ordered& ordered, std::size_t index) {
    std::size_t kept = 0;
    for (Component* c : ordered.pending) {
        if (!c) continue;
        c->frame_.slot[index] = static_cast<std::uint32_t>(kept);
        ordered.pending[kept++] = c;
    }
    ordered.pending.resize(kept);
    ordered.pendingHoles = 0;
}

void FrameLists::Flush(List list) const {
    const std::size_t index = Index(list);
    Ordered& ordered = lists_[index];
    if (ordered.holes > 0) {
        std::size_t kept = 0;
        for (std::size_t j = 0; j < ordered.items.size(); ++j) {
            Component* c = ordered.items[j];
            if (!c) continue;
            if (kept != j) {
                ordered.items[kept] = c;
                c->frame_.slot[index] = static_cast<std::uint32_t>(kept);
            }
            ++kept;
        }
        ordered.items.resize(kept);
        ordered.holes = 0;
    }
    if (!ordered.pending.empty()) MergePending(ordered, index);
}

void FrameLists::MergePending(Ordered& ordered, std::size_t index) const {
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << index);
    keyed_.clear();
    keys_.clear();
    for (Component* c : ordered.pending) {
        if (!c) continue;
        c->frame_.pending &= static_cast<std::uint8_t>(~bit);
        const std::size_t begin = keys_.size();
        AppendOrderKey(*c, keys_);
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
    items.swap(merged_);
    for (std::size_t j = firstMoved; j < items.size(); ++j) items[j]->frame_.slot[index] = static_cast<std::uint32_t>(j);
}

void FrameLists::AppendOrderKey(const Component& component, std::vector<std::uint64_t>& out) {
    const SceneObject& owner = *component.owner_;
    const Scene& scene = owner.GetScene();
    out.push_back(scene.IsPersistent() ? std::numeric_limits<std::uint64_t>::max() : scene.Id());
    const std::size_t path = out.size();
    for (const SceneObject* o = &owner; o; o = o->Parent()) out.push_back(o->siblingOrder_);
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(path), out.end());
    // An object's own components come before its children (orders start at 1).
    out.push_back(0);
    out.push_back(component.frame_.order);
}

}  // namespace host
