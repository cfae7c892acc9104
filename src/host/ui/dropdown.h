#pragma once

#include <string>
#include <vector>

#include "host/core/ref.h"
#include "host/input/pointer_handlers.h"
#include "host/scene/component.h"
#include "host/ui/graphic.h"
#include "host/ui/host_event.h"
#include "host/ui/rect.h"

namespace host {

class TypeDescription;

// A drop-down list of text options with a selected index.
//
// A click on it (through a graphic on its object) shows the list: one row per
// option, each as high as the drop-down and as wide, stacked below it down to
// the bottom of the screen. While the list is shown it covers its whole
// canvas: a click on a row selects that option, a click anywhere else on the
// canvas only hides the list.
//
// A list longer than the room below the drop-down scrolls, a whole row at a
// time: the scroll wheel moves it a row per notch, a drag moves it with the
// finger (a press that drags selects nothing). It opens scrolled so that the
// selected option is in view, in the middle when it can be.
class Dropdown final : public Component,
                       public IPointerDownHandler,
                       public IDragHandler,
                       public IPointerClickHandler,
                       public IScrollHandler {
public:
    // Authored: "options", "value", "interactable", "captionText" (the label
    // showing the selected option) and "onValueChanged" (listeners).
    static const TypeDescription& Describe();

    const std::vector<std::string>& Options() const { return options_; }
    // Replaces the options; the selected index is kept when it still fits,
    // else moved to the last option (0 with none). Does not notify.
    void SetOptions(std::vector<std::string> options);
    void AddOptions(const std::vector<std::string>& options);
    void ClearOptions() { SetOptions({}); }

    // The selected index; 0 when there are no options.
    int Value() const { return value_; }
    // Clamped to the options; notifies OnValueChanged when it changes.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    HostEvent<int>& OnValueChanged() { return onValueChanged_; }

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }

    // Shows the selected option's text, when set.
    void SetCaptionLabel(TextLabel* label);

    bool IsExpanded() const { return expanded_; }
    // Shows the list, scrolled to the selected option.
    void Show();
    void Hide() { expanded_ = false; }
    // The screen rectangle of a row of the shown list, as scrolled.
    Rect OptionRect(int index) const;
    // The row under a screen point, or -1; only rows in view count.
    int OptionAt(Vec2 screenPoint) const;
    // The rows in view: from the first, this many.
    int FirstVisibleOption() const;
    int VisibleOptionCount() const;
    // Moves the list by whole rows (positive: towards the last option),
    // within its ends.
    void ScrollRows(int rows);

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;
    void OnPointerClick(const PointerEventData& eventData) override;
    void OnScroll(const PointerEventData& eventData) override;

protected:
    // Authored values: the index is clamped and the caption shows the option.
    void OnCreate() override { SetValueWithoutNotify(value_); }
    void OnDisable() override { expanded_ = false; }

private:
    int Clamp(int index) const;
    void RefreshCaption();
    // The rows that fit below the drop-down, and the furthest the list scrolls.
    int RowsThatFit(const Rect& own) const;
    float MaxScroll(const Rect& own) const;

    std::vector<std::string> options_;
    int value_ = 0;
    bool interactable_ = true;
    bool expanded_ = false;
    float scroll_ = 0.0f;   // pixels the list is moved up; shown in whole rows
    bool dragged_ = false;  // the current press has scrolled the list
    HostEvent<int> onValueChanged_;
    Ref<TextLabel> caption_;
};

}  // namespace host
