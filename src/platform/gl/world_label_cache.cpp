#include "platform/gl/world_label_cache.h"

#include "host/scene/scene_object.h"
#include "platform/gl/label_quads.h"

namespace platform::gl {

void WorldLabelCache::Append(const FontAtlas& font, const host::TextLabel& label, QuadList& out) {
    const float alpha = label.EffectiveAlpha();
    if (alpha <= 0.0f || label.Text().empty()) return;
    const host::Color color{label.GetColor().r, label.GetColor().g, label.GetColor().b, alpha};
    const std::uint64_t worldVersion = label.GetTransform().WorldVersion();
    Entry& entry = entries_[label.Id()];
    entry.frame = frame_;
    if (entry.worldVersion != worldVersion || entry.color != color || entry.size != label.FontSize() ||
        entry.alignment != label.Alignment() || entry.text != label.Text()) {
        entry.quads.Clear();
        AppendWorldLabel(font, label, entry.quads);
        entry.text = label.Text();
        entry.size = label.FontSize();
        entry.alignment = label.Alignment();
        entry.color = color;
        entry.worldVersion = worldVersion;
    }
    out.Append(entry.quads.Vertices());
}

void WorldLabelCache::EndFrame() {
    std::erase_if(entries_, [this](const auto& item) { return item.second.frame != frame_; });
    ++frame_;
}

}  // namespace platform::gl
