/*
 * Keeps a selected index over a list of texts and, while the list is shown, turns presses, drags
 * and wheel steps into a scroll position or a choice. The index setters end in RefreshCaption,
 * which reads the option at value_, so value_ is clamped before it runs. Scrolling is stored in
 * pixels, but the row rectangles and hit tests go through FirstRow, which rounds it to whole rows.
 * A press clears dragged_, a long enough drag sets it, and the click that follows reads it to tell
 * a scroll from a choice.
 */
#include "host/ui/dropdown.h"

#include <algorithm>
#include <cmath>

#include "host/assets/describe.h"
#include "host/scene/scene_object.h"
#include "host/ui/rect_transform.h"

namespace host {

// The empty case is answered first: std::clamp with an upper bound of -1 below its lower bound of
// 0 is undefined.
int Dropdown::Clamp(int index) const {
    if (options_.empty()) return 0;
    return std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::SetOptions(std::vector<std::string> options) {
    options_ = std::move(options);
    // The new options must be in place first. With value_ 4 and three new options the index
    // becomes 2.
    value_ = Clamp(value_);
    if (options_.empty()) expanded_ = false;
    RefreshCaption();
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
    RefreshCaption();
}

// Compares after clamping, so with three options and value_ 2 a call with 9 notifies nobody.
// Invoke comes last because a listener may change or destroy this object's state.
void Dropdown::SetValue(int index) {
    const int clamped = Clamp(index);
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
    if (TextLabel* label = caption_.Get())
        label->SetText(options_.empty() ? std::string() : options_[static_cast<std::size_t>(value_)]);
}

namespace {

// A press that moves farther than this (pixels) scrolls instead of choosing.
constexpr float kDragSlop = 12.0f;

// Row `index` of the list shown below a drop-down whose screen rectangle is
// `own`, with `firstRow` scrolled out of view above it.
Rect RowBelow(const Rect& own, int index, int firstRow) {
    // Screen y grows upwards, so later rows have lower y. For an own rectangle from y 200 to 240,
    // index 3 and firstRow 2, the row spans 120 to 160.
    const float height = own.Size().y;
    const float top = own.min.y - height * static_cast<float>(index - firstRow);
    return {{own.min.x, top - height}, {own.max.x, top}};
}

// Rounds to the nearest row: with rows 40 pixels high, a scroll of 50 gives row 1 and 60 gives row
// 2. A rectangle without height gives 0 instead of a division by zero.
int FirstRow(float scroll, const Rect& own) {
    const float height = own.Size().y;
    return height > 0.0f ? static_cast<int>(std::lround(scroll / height)) : 0;
}

}  // namespace

int Dropdown::RowsThatFit(const Rect& own) const {
    const float height = own.Size().y;
    if (height <= 0.0f) return static_cast<int>(options_.size());
    // own.min.y is the room down to the screen's bottom: 200 pixels hold five rows of 40. At least
    // one row counts as fitting, even with no room below.
    return std::max(1, static_cast<int>(std::floor(own.min.y / height)));
}

float Dropdown::MaxScroll(const Rect& own) const {
    // Eight options with room for five leave three hidden, so rows of 40 pixels scroll at most
    // 120.
    const int hidden = static_cast<int>(options_.size()) - RowsThatFit(own);
    return hidden > 0 ? static_cast<float>(hidden) * own.Size().y : 0.0f;
}

Rect Dropdown::OptionRect(int index) const {
    const RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) return Rect{};
    const Rect own = rect->ScreenRect();
    return RowBelow(own, index, FirstRow(scroll_, own));
}

int Dropdown::FirstVisibleOption() const {
    const RectTransform* rect = GetComponent<RectTransform>();
    return rect ? FirstRow(scroll_, rect->ScreenRect()) : 0;
}

int Dropdown::VisibleOptionCount() const {
    const RectTransform* rect = GetComponent<RectTransform>();
    const int count = static_cast<int>(options_.size());
    if (!rect) return count;
    const Rect own = rect->ScreenRect();
    return std::clamp(count - FirstRow(scroll_, own), 0, RowsThatFit(own));
}

int Dropdown::OptionAt(Vec2 screenPoint) const {
    const RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) return -1;
    // The layout walks the hierarchy: once, not once per row.
    const Rect own = rect->ScreenRect();
    const int first = FirstRow(scroll_, own);
    const int last = std::min(static_cast<int>(options_.size()), first + RowsThatFit(own));
    // Rectangles include their edges, so a point on the line shared by two rows goes to the upper
    // one, which is tested first.
    for (int i = first; i < last; ++i)
        if (RowBelow(own, i, first).Contains(screenPoint)) return i;
    return -1;
}

void Dropdown::Show() {
    expanded_ = interactable_ && !options_.empty();
    dragged_ = false;
    const RectTransform* rect = GetComponent<RectTransform>();
    if (!expanded_ || !rect) return;
    const Rect own = rect->ScreenRect();
    // Puts half the visible rows above the selection: with value_ 10 and five rows, the list
    // starts at row 8. The clamp handles selections near either end.
    const int first = value_ - RowsThatFit(own) / 2;
    scroll_ = std::clamp(static_cast<float>(first) * own.Size().y, 0.0f, MaxScroll(own));
}

void Dropdown::ScrollRows(int rows) {
    const RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) return;
    const Rect own = rect->ScreenRect();
    const float rowHeight = own.Size().y;
    // Counts from the row now shown, dropping any part of a row left by a drag: scroll 50 with
    // rows of 40, moved by 1, becomes 80.
    scroll_ = std::clamp(static_cast<float>(FirstRow(scroll_, own) + rows) * rowHeight, 0.0f, MaxScroll(own));
}

void Dropdown::OnPointerDown(const PointerEventData& /*eventData*/) { dragged_ = false; }

void Dropdown::OnDrag(const PointerEventData& eventData) {
    if (!expanded_) return;
    // Measured from where the press began, and never cleared here, so a finger that returns to its
    // start still counts as having dragged.
    if (glm::length(eventData.position - eventData.pressPosition) > kDragSlop) dragged_ = true;
    const RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) return;
    // The list follows the finger: dragged up, it shows the rows below.
    scroll_ = std::clamp(scroll_ + eventData.delta.y, 0.0f, MaxScroll(rect->ScreenRect()));
}

void Dropdown::OnScroll(const PointerEventData& eventData) {
    if (!expanded_) return;
    // Away from the user: towards the first option.
    ScrollRows(-static_cast<int>(std::lround(eventData.scrollDelta.y)));
}

void Dropdown::OnPointerClick(const PointerEventData& eventData) {
    if (!expanded_) {
        Show();
        return;
    }
    if (dragged_) {  // the press scrolled the list: it stays open
        dragged_ = false;
        return;
    }
    const int row = OptionAt(eventData.position);
    // Hidden before SetValue, so listeners find the list closed and may show it again.
    Hide();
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
