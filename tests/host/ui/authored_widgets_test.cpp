// Widgets read from a template file and used through real pointer input.
#include <gtest/gtest.h>

#include "host/assets/template.h"
#include "host/host.h"
#include "host/ui/button.h"
#include "host/ui/canvas.h"
#include "host/ui/dropdown.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "support/quiet_host.h"
#include "support/temp_dir.h"

namespace {

using host::Vec2;

// A 720 x 1280 canvas whose units are pixels: a button at the bottom left
// that renames a title and hides a panel, and a drop-down list with its
// caption.
constexpr const char* kMenu = R"({"kind": "Template", "root": {
  "name": "Menu",
  "components": [
    {"kind": "Canvas", "sortingOrder": 3, "referenceResolution": [720, 1280], "matchWidthOrHeight": 0},
    {"kind": "TouchRaycaster"},
    {"kind": "CanvasGroup", "alpha": 1.5}
  ],
  "children": [
    {"name": "Title", "id": "title", "components": [
      {"kind": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "offsetMin": [0, -100], "offsetMax": [0, 0]},
      {"kind": "TextLabel", "id": "titleText", "text": "Ready", "fontSize": 48, "alignment": "Top", "color": "#ffcc00"}]},
    {"name": "Panel", "id": "panel", "components": [{"kind": "RectTransform"}]},
    {"name": "Go", "components": [
      {"kind": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "offsetMin": [0, 0], "offsetMax": [200, 100]},
      {"kind": "Image", "color": [0.2, 0.4, 0.6, 1]},
      {"kind": "Button", "onClick": [
        {"target": "#titleText", "operation": "SetText", "argument": "Go!"},
        {"target": "#panel", "operation": "SetActive", "argument": false}]}]},
    {"name": "Choice", "components": [
      {"kind": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "offsetMin": [400, 600], "offsetMax": [600, 650]},
      {"kind": "Image"},
      {"kind": "Dropdown", "id": "choice", "options": ["Easy", "Hard"], "value": 7, "captionText": "#caption",
       "onValueChanged": [{"target": "#titleText", "operation": "SetText", "argument": "Changed"}]}],
     "children": [{"name": "Caption", "components": [{"kind": "TextLabel", "id": "caption", "raycastTarget": false}]}]}
  ]}})";

// Writes the menu to a temporary folder, mounts it, builds the objects from the template and runs
// one frame, so each test starts with a fresh menu that has been through an update.
class AuthoredWidgetsTest : public ::testing::Test {
protected:
    AuthoredWidgetsTest() : host_(testing_support::QuietOptions()) {
        // The file has to exist before it is loaded. The asset is then asked for by its path below
        // the mounted folder, without the extension.
        testing_support::TempDir::WriteFile(folder_ / "Menus/Menu.json", kMenu);
        host_.Assets().Mount(folder_.Path());
        menu_ = &host_.Assets().LoadAsset<host::Template>("Menus/Menu").Instantiate();
        host_.RunFrame(0.016f);
    }
    // Press and release each get a frame of their own, so the input sees the pointer down before
    // it goes up again. Positions are in screen pixels from the bottom left.
    void Tap(Vec2 at) {
        host_.Input().PressPointer(0, at);
        host_.RunFrame(0.016f);
        host_.Input().ReleasePointer(0, at);
        host_.RunFrame(0.016f);
    }
    // Takes a path below the menu's root, such as "Choice/Caption". The path must exist in the
    // template, because the result is dereferenced at once.
    host::SceneObject& Child(const char* name) { return menu_->GetTransform().Find(name)->Owner(); }

    // Declared before the host, so it is destroyed after it and the mounted folder outlives the
    // host that uses it.
    testing_support::TempDir folder_;
    host::Host host_;
    host::SceneObject* menu_ = nullptr;
};

TEST_F(AuthoredWidgetsTest, FieldsArriveAsAuthoredAndInitialValuesStay) {
    const auto& canvas = *menu_->GetComponent<host::Canvas>();
    EXPECT_EQ(canvas.SortingOrder(), 3);
    EXPECT_EQ(canvas.ReferenceResolution(), Vec2(720, 1280));
    // A match of 0 looks at the width alone, and the screen is as wide as the 720-unit reference.
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1.0f);
    EXPECT_EQ(menu_->GetComponent<host::CanvasGroup>()->Alpha(), 1.0f);  // clamped as SetAlpha clamps

    const auto& title = *Child("Title").GetComponent<host::TextLabel>();
    // Also shows that pulling the drop-down's value from 7 into range on loading runs no listener,
    // since that would have set the title to "Changed".
    EXPECT_EQ(title.Text(), "Ready");
    EXPECT_EQ(title.FontSize(), 48.0f);
    EXPECT_EQ(title.Alignment(), host::TextAlignment::Top);
    // The hex digits are divided by 255: cc is 204, which gives 0.8. Without alpha digits the
    // colour is opaque.
    EXPECT_EQ(title.GetColor(), host::Color(1.0f, 0.8f, 0.0f, 1.0f));
    // The anchors span the top edge, so the offsets reach from 100 below it up to the edge: 1280 -
    // 100 = 1180, across the full width.
    EXPECT_EQ(Child("Title").GetComponent<host::RectTransform>()->ScreenRect(),
              (host::Rect{{0, 1180}, {720, 1280}}));
    // Unset fields keep the types' initial values.
    EXPECT_EQ(Child("Panel").GetComponent<host::RectTransform>()->LayoutRect(), (host::Rect{{310, 590}, {410, 690}}));
    EXPECT_TRUE(Child("Go").GetComponent<host::Image>()->RaycastTarget());
    EXPECT_TRUE(Child("Go").GetComponent<host::Button>()->Interactable());

    // The drop-down's index is clamped to its options and its caption shows
    // the selection from the start.
    const auto& choice = *Child("Choice").GetComponent<host::Dropdown>();
    // The file asks for index 7 of two options, so the last one, index 1, is selected.
    EXPECT_EQ(choice.Value(), 1);
    EXPECT_EQ(Child("Choice/Caption").GetComponent<host::TextLabel>()->Text(), "Hard");
}

TEST_F(AuthoredWidgetsTest, AuthoredListenersRunOnAClickAndASelection) {
    // The middle of the 200 x 100 button. One click runs both of its listeners, the one for the
    // title and the one for the panel.
    Tap({100, 50});
    EXPECT_EQ(Child("Title").GetComponent<host::TextLabel>()->Text(), "Go!");
    EXPECT_FALSE(Child("Panel").ActiveSelf());

    // The middle of the drop-down, which covers 400 to 600 across and 600 to 650 up.
    Tap({500, 625});  // opens the list; the first row lies below the drop-down
    ASSERT_TRUE(Child("Choice").GetComponent<host::Dropdown>()->IsExpanded());
    // Lies 25 pixels below the drop-down's lower edge, in the row for "Easy".
    Tap({500, 575});
    EXPECT_EQ(Child("Choice").GetComponent<host::Dropdown>()->Value(), 0);
    EXPECT_EQ(Child("Choice/Caption").GetComponent<host::TextLabel>()->Text(), "Easy");
    // The selection went from 1 to 0, a real change, so the listener ran and replaced the "Go!"
    // left by the button.
    EXPECT_EQ(Child("Title").GetComponent<host::TextLabel>()->Text(), "Changed");
}

}  // namespace
