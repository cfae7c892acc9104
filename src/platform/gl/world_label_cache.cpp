#include "platform/gl/world_label_cache.h"

#include "host/scene/scene_object.h"
#include "host/ui/canvas.h"
#include "platform/gl/label_quads.h"

namespace platform::gl {

void WorldLabelCache::Append(const FontAtlas& font, const host::TextLabel& label) {
    if (next_ >= entries_.size()) entries_.emplace_back();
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
        entry.text != label.Text()) {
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
        entry.color = color;
        changed_ = true;
    }
}

void WorldLabelCache::Collect(QuadList& out) const {
    for (const Entry& entry : entries_)
        if (entry.shown) out.Append(entry.quads.Vertices());
}

}  // namespace platform::gl
