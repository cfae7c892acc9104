#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/quiet_host.h"
#include "host/host.h"
#include "host/input/pointer_handlers.h"
#include "host/physics/collider.h"
#include "host/render/camera.h"
#include "host/ui/button.h"
#include "host/ui/canvas.h"
#include "host/ui/dropdown.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "host/ui/widget_raycast.h"

namespace {

using host::Vec2;

// A 720 x 1280 screen and canvases of the same reference size: canvas units
// are pixels. Widgets are placed by absolute offsets from the bottom-left.
class WidgetTouchTest : public ::testing::Test {
protected:
    WidgetTouchTest() : host_(Quiet()) { canvas_ = &MakeCanvas("Canvas", 0); }
    static host::HostOptions Quiet() { return testing_support::QuietOptions(); }
    host::SceneObject& MakeCanvas(const std::string& name, int order) {
        host::SceneObject& o = host_.CreateObject(name);
        auto& canvas = o.AddComponent<host::Canvas>();
        canvas.SetReferenceResolution({720, 1280});
        canvas.SetSortingOrder(order);
        o.AddComponent<host::TouchRaycaster>();
        return o;
    }
    host::SceneObject& Widget(const std::string& name, host::SceneObject& parent, Vec2 min, Vec2 max) {
        host::SceneObject& o = host_.CreateObject(name, &parent);
        auto& rect = o.AddComponent<host::RectTransform>();
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetOffsets(min, max);
        o.AddComponent<host::Image>();
        return o;
    }
    // A button counting its clicks.
    host::SceneObject& CountingButton(const std::string& name, host::SceneObject& parent, Vec2 min, Vec2 max,
                                      int& clicks) {
        host::SceneObject& o = Widget(name, parent, min, max);
        o.AddComponent<host::Button>().OnClick().AddListener([&clicks] { ++clicks; });
        return o;
    }
    void Tap(Vec2 at, Vec2 releaseAt) {
        host_.Input().PressPointer(0, at);
        host_.RunFrame(0.016f);
        host_.Input().ReleasePointer(0, releaseAt);
        host_.RunFrame(0.016f);
    }
    void Tap(Vec2 at) { Tap(at, at); }

    host::Host host_;
    host::SceneObject* canvas_;
};

TEST_F(WidgetTouchTest, DisablingTheTouchRaycasterStopsClicksAndLetsTouchesThrough) {
    int clicks = 0;
    CountingButton("Button", *canvas_, {100, 100}, {300, 200}, clicks);
    // A collider behind the button, under the camera.
    struct PressCounter : host::Component, host::IPointerDownHandler {
        int presses = 0;
        void OnPointerDown(const host::PointerEventData&) override { ++presses; }
    };
    host::SceneObject& cam = host_.CreateObject("Camera");
    cam.GetTransform().SetPosition({0, 0, -10});
    cam.AddComponent<host::Camera>().SetOrthographicSize(5);
    host::SceneObject& behind = host_.CreateObject("Behind");
    behind.GetTransform().SetLocalScale({100, 100, 1});
    behind.AddComponent<host::BoxCollider>();
    auto& presses = behind.AddComponent<PressCounter>().presses;

    Tap({200, 150});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(presses, 0);

    canvas_->GetComponent<host::TouchRaycaster>()->SetEnabled(false);
    Tap({200, 150});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(presses, 1);

    canvas_->GetComponent<host::TouchRaycaster>()->SetEnabled(true);
    canvas_->GetComponent<host::Canvas>()->SetEnabled(false);  // a disabled canvas takes no touches either
    Tap({200, 150});
    EXPECT_EQ(clicks, 1);
    canvas_->GetComponent<host::Canvas>()->SetEnabled(true);
    Tap({200, 150});
    EXPECT_EQ(clicks, 2);
}

TEST_F(WidgetTouchTest, AClickNeedsPressAndReleaseOnTheSameInteractableButton) {
    int a = 0, b = 0;
    host::SceneObject& buttonA = CountingButton("A", *canvas_, {0, 0}, {100, 100}, a);
    CountingButton("B", *canvas_, {200, 0}, {300, 100}, b);
    Tap({50, 50}, {250, 50});  // pressed on A, released on B
    Tap({50, 50}, {50, 500});  // released on nothing
    EXPECT_EQ(a + b, 0);
    Tap({50, 50}, {90, 90});  // moved but still on A
    EXPECT_EQ(a, 1);
    buttonA.GetComponent<host::Button>()->SetInteractable(false);
    Tap({50, 50});
    EXPECT_EQ(a, 1);
}

TEST_F(WidgetTouchTest, TheTopmostWidgetTakesTheTouch) {
    host::SceneObject& under = Widget("Under", *canvas_, {0, 0}, {200, 200});
    host::SceneObject& over = Widget("Over", *canvas_, {100, 100}, {300, 300});
    host::SceneObject& label = Widget("Label", over, {150, 150}, {250, 250});
    label.GetComponent<host::Image>()->SetRaycastTarget(false);
    auto at = [&](Vec2 p) { return host::FindWidgetAt(host_, p); };

    EXPECT_EQ(at({150, 150}), &over);   // later in the scene order is on top
    EXPECT_EQ(at({200, 200}), &over);   // not the label: it takes no touches
    EXPECT_EQ(at({50, 50}), &under);
    EXPECT_EQ(at({500, 500}), nullptr);

    // A canvas of higher order covers this one even when made earlier...
    host::SceneObject& top = MakeCanvas("Top", 5);
    host::SceneObject& cover = Widget("Cover", top, {0, 0}, {720, 1280});
    EXPECT_EQ(at({50, 50}), &cover);
    // ...unless its group lets touches through.
    top.AddComponent<host::CanvasGroup>().SetBlocksRaycasts(false);
    EXPECT_EQ(at({50, 50}), &under);
    // An inactive widget is not there.
    under.SetActive(false);
    EXPECT_EQ(at({50, 50}), nullptr);
}

TEST_F(WidgetTouchTest, ADropDownListShowsItsOptionsAndAClickOnARowSelectsIt) {
    host::SceneObject& o = Widget("Levels", *canvas_, {100, 1000}, {300, 1050});
    auto& dropdown = o.AddComponent<host::Dropdown>();
    dropdown.SetOptions({"1", "2", "3"});
    host::SceneObject& captionObject = Widget("Caption", o, {100, 1000}, {300, 1050});
    auto& caption = captionObject.AddComponent<host::TextLabel>();
    dropdown.SetCaptionLabel(&caption);
    std::vector<int> changes;
    dropdown.OnValueChanged().AddListener([&](int v) { changes.push_back(v); });
    int behindClicks = 0;
    CountingButton("Behind", *canvas_, {0, 0}, {720, 900}, behindClicks);

    Tap({200, 1025});
    EXPECT_TRUE(dropdown.IsExpanded());
    // Rows are 50 high below the box: row 2 spans y 850..900.
    EXPECT_EQ(dropdown.OptionAt({200, 875}), 2);
    Tap({200, 875});
    EXPECT_FALSE(dropdown.IsExpanded());
    EXPECT_EQ(dropdown.Value(), 2);
    EXPECT_EQ(caption.Text(), "3");
    EXPECT_EQ(changes, std::vector<int>{2});
    EXPECT_EQ(behindClicks, 0);  // the shown list covered the button

    Tap({200, 1025});
    Tap({600, 100});  // outside every row: only hides the list
    EXPECT_FALSE(dropdown.IsExpanded());
    EXPECT_EQ(dropdown.Value(), 2);
    EXPECT_EQ(behindClicks, 0);
    Tap({600, 100});
    EXPECT_EQ(behindClicks, 1);

    dropdown.SetOptions({"only"});  // the selection moves into range, quietly
    EXPECT_EQ(dropdown.Value(), 0);
    EXPECT_EQ(caption.Text(), "only");
    EXPECT_EQ(changes.size(), 1u);
}

// 30 rows of 50 below a box whose bottom is at y 1000: 20 fit above the
// screen's bottom edge. The list opens with the selected row in view, the
// wheel moves it a row a notch, a drag moves it with the finger and selects
// nothing, and a tap then picks the row under it.
TEST_F(WidgetTouchTest, ALongListScrollsByWheelAndDragAndOpensAtTheSelectedRow) {
    host::SceneObject& o = Widget("Levels", *canvas_, {100, 1000}, {300, 1050});
    auto& dropdown = o.AddComponent<host::Dropdown>();
    std::vector<std::string> options;
    for (int i = 1; i <= 30; ++i) options.push_back(std::to_string(i));
    dropdown.SetOptions(options);
    dropdown.SetValueWithoutNotify(26);

    Tap({200, 1025});
    ASSERT_TRUE(dropdown.IsExpanded());
    EXPECT_EQ(dropdown.VisibleOptionCount(), 20);
    EXPECT_EQ(dropdown.FirstVisibleOption(), 10) << "scrolled as far as it goes: rows 10 to 29";
    EXPECT_EQ(dropdown.OptionRect(10), (host::Rect{{100, 950}, {300, 1000}})) << "the first row in view under the box";
    EXPECT_EQ(dropdown.OptionAt({200, 975}), 10);
    EXPECT_EQ(dropdown.OptionAt({200, 1025}), -1) << "rows scrolled away are not under the box";

    auto wheel = [&](float notches) {
        host_.Input().Scroll({200, 500}, {0, notches});
        host_.RunFrame(0.016f);
    };
    wheel(3);  // away from the user: towards the first option
    EXPECT_EQ(dropdown.FirstVisibleOption(), 7);
    wheel(-1);
    EXPECT_EQ(dropdown.FirstVisibleOption(), 8);
    wheel(20);
    EXPECT_EQ(dropdown.FirstVisibleOption(), 0) << "not past the first";

    // A drag up of 3.2 rows, over a few frames: the list follows, and the
    // release selects nothing and keeps it open.
    host_.Input().PressPointer(0, {200, 300});
    host_.RunFrame(0.016f);
    for (float y : {340.0f, 420.0f, 460.0f}) {
        host_.Input().MovePointer(0, {200, y});
        host_.RunFrame(0.016f);
    }
    host_.Input().ReleasePointer(0, {200, 460});
    host_.RunFrame(0.016f);
    EXPECT_TRUE(dropdown.IsExpanded());
    EXPECT_EQ(dropdown.Value(), 26);
    EXPECT_EQ(dropdown.FirstVisibleOption(), 3);

    Tap({200, 925});  // the second row in view
    EXPECT_FALSE(dropdown.IsExpanded());
    EXPECT_EQ(dropdown.Value(), 4);

    // A short list does not scroll; it opens from its first row.
    dropdown.SetOptions({"a", "b", "c"});
    Tap({200, 1025});
    wheel(-5);
    EXPECT_EQ(dropdown.FirstVisibleOption(), 0);
    EXPECT_EQ(dropdown.VisibleOptionCount(), 3);
}

}  // namespace
