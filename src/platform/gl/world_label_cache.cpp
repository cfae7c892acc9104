#include "platform/gl/world_label_cache.h"

#include "host/scene/scene_object.h"
#include "host/ui/canvas.h"
#include "platform/gl/label_quads.h"

namespace platform::gl {

void WorldLabelCache::Append(const FontAtlas& font, const host::TextLabel& label, QuadList& out) {
    if (next_ >= entries_.size()) entries_.resize(next_ + 1);
    Entry& entry = entries_[next_++];
    const std::uint64_t worldVersion = label.GetTransform().WorldVersion();
    const std::uint64_t groupGeneration = host::CanvasGroup::Generation();
    const bool same = entry.id == label.Id() && entry.worldVersion == worldVersion;
    if (!same || entry.groupGeneration != groupGeneration) {
        entry.groupsAbove = label.GetSceneObject().GetComponentInParent<host::CanvasGroup>(true) != nullptr;
        entry.groupGeneration = groupGeneration;
    }
    const host::Color own = label.GetColor();
    const float alpha = entry.groupsAbove ? label.EffectiveAlpha() : own.a;
    if (alpha <= 0.0f || label.Text().empty()) return;
    const host::Color color{own.r, own.g, own.b, alpha};
    if (!same || entry.color != color || entry.size != label.FontSize() || entry.alignment != label.Alignment() ||
        entry.text != label.Text()) {
        entry.quads.Clear();
        AppendWorldLabel(font, label, entry.quads);
        entry.id = label.Id();
        entry.text = label.Text();
        entry.size = label.FontSize();
        entry.alignment = label.Alignment();
        entry.color = color;
        entry.worldVersion = worldVersion;
    }
    out.Append(entry.quads.Vertices());
}

}  // namespace platform::gl
