/*
 * Keeps laid-out label quads between frames and redoes just the ones whose inputs differ. Update
 * first asks the memo whether anything may have changed; if so, it passes the labels in order to
 * Append, which matches them to entries by position. Collect then joins the shown entries' quads,
 * so it has to follow Update.
 */
#include "platform/gl/world_label_cache.h"

#include <algorithm>

#include "host/scene/scene_object.h"
#include "host/ui/canvas.h"
#include "platform/gl/label_quads.h"

namespace platform::gl {

void WorldLabelCache::Update(const FontAtlas& font, std::span<const host::TextLabel* const> labels,
                             const host::DrawChanges& changes) {
    changed_ = false;
    const std::uint64_t labelChanges = changes.Count(host::DrawnState::Labels);
    const std::uint64_t graphics = changes.Count(host::DrawnState::Graphics);
    const std::uint64_t groups = changes.Count(host::DrawnState::CanvasGroups);
    if (!read_.MayDiffer(labels, labelChanges, graphics, groups)) {
        labelsRead_ = 0;
        return;
    }
    labelsRead_ = labels.size();
    read_.Remember(labels, labelChanges, graphics, groups);
    next_ = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // The labels lie apart in memory: fetch some ahead.
        constexpr std::size_t kAhead = 8;
        if (i + kAhead < labels.size()) __builtin_prefetch(labels[i + kAhead]);
        Append(font, *labels[i], groups);
    }
    // Forgets the labels past the last one drawn.
    if (entries_.size() != next_) changed_ = true;
    while (entries_.size() > next_) entries_.pop_back();
}

void WorldLabelCache::Append(const FontAtlas& font, const host::TextLabel& label, std::uint64_t groupGeneration) {
    // A deque leaves its elements in place when it grows or shrinks at the end, which the watches
    // rely on.
    if (next_ >= entries_.size()) entries_.emplace_back(read_);
    Entry& entry = entries_[next_++];
    // Entries belong to positions, so a label inserted at the front makes the later ones mismatch
    // by id and be laid out again.
    const bool same = !entry.watch.Moved() && entry.id == label.Id();
    if (!same || entry.groupGeneration != groupGeneration) {
        entry.groupsAbove = label.GetSceneObject().GetComponentInParent<host::CanvasGroup>(true) != nullptr;
        entry.groupGeneration = groupGeneration;
    }
    const host::Color own = label.GetColor();
    const float alpha = entry.groupsAbove ? label.EffectiveAlpha() : own.a;
    const bool shown = alpha > 0.0f && !label.Text().empty();
    // Showing or hiding alters the collected list even when no quads are rebuilt.
    if (shown != entry.shown) changed_ = true;
    entry.shown = shown;
    // A hidden label keeps its old quads, which serve again if it returns unchanged.
    if (!shown) return;
    const host::Color color{own.r, own.g, own.b, alpha};
    // The colour compared includes the effective alpha, so a fading label is rebuilt on each step
    // of the fade.
    if (!same || entry.color != color || entry.size != label.FontSize() || entry.alignment != label.Alignment() ||
        entry.maxWidth != label.MaxWidth() || entry.upright != label.Upright() || entry.text != label.Text()) {
        // Watched before the pose is read (by the layout): the read makes the
        // transform tell of the next change.
        entry.watch.Watch(label.GetTransform());
        entry.quads.Clear();
        AppendWorldLabel(font, label, entry.quads);
        entry.id = label.Id();
        entry.text = label.Text();
        entry.size = label.FontSize();
        entry.alignment = label.Alignment();
        entry.maxWidth = label.MaxWidth();
        entry.upright = label.Upright();
        entry.color = color;
        changed_ = true;
    }
}

void WorldLabelCache::Collect(QuadList& out) const {
    for (const Entry& entry : entries_)
        if (entry.shown) out.Append(entry.quads.Vertices());
}

}  // namespace platform::gl
