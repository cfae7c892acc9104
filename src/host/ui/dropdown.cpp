/*
 * Keeps a list of options, the index of the chosen one and a caption that shows its text. Changes
 * to the options or the value go through the clamp where the index could fall out of range, then
 * refresh the caption. Clicks open the list, or pick the row under the pointer and close it; rows
 * are computed from the drop-down's own screen rectangle.
 */
#include "host/ui/dropdown.h"

#include <algorithm>

#include "host/assets/describe.h"
#include "host/scene/scene_object.h"
#include "host/ui/rect_transform.h"

namespace host {

int Dropdown::Clamp(int index) const {
    if (options_.empty()) return 0;
    return std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::SetOptions(std::vector<std::string> options) {
    options_ = std::move(options);
    // A shorter list can move the value without raising onValueChanged_: value 4 with three new
    // options becomes 2.
    value_ = Clamp(value_);
    if (options_.empty()) expanded_ = false;
    RefreshCaption();
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
    // Appending can't put the index out of range, so no clamp; the caption still needs refreshing,
    // as the list may have been empty.
    options_.insert(options_.end(), options.begin(), options.end());
    RefreshCaption();
}

void Dropdown::SetValue(int index) {
    const int clamped = Clamp(index);
    // Compares after clamping: with three options and value 2, asking for 9 raises no event.
    if (clamped == value_) return;
    SetValueWithoutNotify(clamped);
    onValueChanged_.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int index) {
    value_ = Clamp(index);
    RefreshCaption();
}

void Dropdown::SetCaptionLabel(TextLabel* label) {
    caption_ = Ref<TextLabel>(label);
    RefreshCaption();
}

void Dropdown::RefreshCaption() {
    // Indexes with value_ unchecked, so callers must have it in range first.
    if (TextLabel* label = caption_.Get())
        label->SetText(options_.empty() ? std::string() : options_[static_cast<std::size_t>(value_)]);
}

namespace {
// Row `index` of the list shown below a drop-down whose screen rectangle is `own`.
Rect RowBelow(const Rect& own, int index) {
    const float height = own.Size().y;
    // For a rectangle from y 100 to 140, row 0 spans 60 to 100 and row 1 spans 20 to 60.
    const float top = own.min.y - height * static_cast<float>(index);
    return {{own.min.x, top - height}, {own.max.x, top}};
}
}  // namespace

Rect Dropdown::OptionRect(int index) const {
    const RectTransform* rect = GetComponent<RectTransform>();
    return rect ? RowBelow(rect->ScreenRect(), index) : Rect{};
}

int Dropdown::OptionAt(Vec2 screenPoint) const {
    const RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) return -1;
    // The layout walks the hierarchy: once, not once per row.
    const Rect own = rect->ScreenRect();
    for (int i = 0; i < static_cast<int>(options_.size()); ++i)
        if (RowBelow(own, i).Contains(screenPoint)) return i;
    return -1;
}

void Dropdown::OnPointerClick(const PointerEventData& eventData) {
    if (!expanded_) {
        Show();
        return;
    }
    const int row = OptionAt(eventData.position);
    Hide();
    // The list is hidden before listeners hear of the new value; a click on no row only closes it.
    if (row >= 0 && interactable_) SetValue(row);
}

const TypeDescription& Dropdown::Describe() {
    static const TypeDescription type = DescribeType<Dropdown>("Dropdown")
                                            .Field("options", &Dropdown::options_)
                                            .Field("value", &Dropdown::value_)
                                            .Field("interactable", &Dropdown::interactable_)
                                            .Field("captionText", &Dropdown::caption_)
                                            .Field("onValueChanged", &Dropdown::onValueChanged_)
                                            .Operation("SetValue", &Dropdown::SetValue)
                                            .Build();
    return type;
}

}  // namespace host
