#include "platform/gl/world_label_cache.h"

#include <algorithm>

#include "host/scene/scene_object.h"
#include "host/ui/canvas.h"
#include "platform/gl/label_quads.h"

namespace platform::gl {

bool WorldLabelCache::MayDiffer(std::span<const host::TextLabel* const> labels) const {
    return anyMoved_ || drawChanges_ != host::LabelDrawChanges::Count() || graphics_ != host::GraphicCensus::Count() ||
           groups_ != host::CanvasGroup::Generation() || labels.size() != read_.size() ||
           !std::equal(labels.begin(), labels.end(), read_.begin());
}

void WorldLabelCache::Update(const FontAtlas& font, std::span<const host::TextLabel* const> labels) {
    changed_ = false;
    if (!MayDiffer(labels)) {
        labelsRead_ = 0;
        return;
    }
    labelsRead_ = labels.size();
    read_.assign(labels.begin(), labels.end());
    drawChanges_ = host::LabelDrawChanges::Count();
    graphics_ = host::GraphicCensus::Count();
    groups_ = host::CanvasGroup::Generation();
    anyMoved_ = false;  // from here on, the entries' watches tell
    next_ = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // The labels lie apart in memory: fetch some ahead.
        constexpr std::size_t kAhead = 8;
        if (i + kAhead < labels.size()) __builtin_prefetch(labels[i + kAhead]);
        Append(font, *labels[i]);
    }
    // Forgets the labels past the last one drawn.
    if (entries_.size() != next_) changed_ = true;
    while (entries_.size() > next_) entries_.pop_back();
}

void WorldLabelCache::Append(const FontAtlas& font, const host::TextLabel& label) {
    if (next_ >= entries_.size()) entries_.emplace_back(&anyMoved_);
    Entry& entry = entries_[next_++];
    const std::uint64_t groupGeneration = host::CanvasGroup::Generation();
    const bool same = !entry.moved && entry.id == label.Id();
    if (!same || entry.groupGeneration != groupGeneration) {
        entry.groupsAbove = label.GetSceneObject().GetComponentInParent<host::CanvasGroup>(true) != nullptr;
        entry.groupGeneration = groupGeneration;
    }
    const host::Color own = label.GetColor();
    const float alpha = entry.groupsAbove ? label.EffectiveAlpha() : own.a;
    const bool shown = alpha > 0.0f && !label.Text().empty();
    if (shown != entry.shown) changed_ = true;
    entry.shown = shown;
    if (!shown) return;
    const host::Color color{own.r, own.g, own.b, alpha};
    if (!same || entry.color != color || entry.size != label.FontSize() || entry.alignment != label.Alignment() ||
        entry.maxWidth != label.MaxWidth() || entry.upright != label.Upright() || entry.text != label.Text()) {
        // Watched before the pose is read (by the layout): the read makes the
        // transform tell of the next change.
        entry.watch.Watch(label.GetTransform());
        entry.moved = false;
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
