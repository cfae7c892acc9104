// What a frame draws, gathered from a headless host.
#include <gtest/gtest.h>

#include "host/host.h"
#include "host/render/light.h"
#include "host/render/mesh_holder.h"
#include "host/render/mesh_renderer.h"
#include "host/ui/canvas.h"
#include "host/ui/dropdown.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "platform/gl/font_atlas.h"
#include "platform/gl/frame_contents.h"
#include "platform/gl/label_quads.h"
#include "support/quiet_host.h"

namespace {

using platform::gl::FrameContents;

// Builds a small scene in host_, gathers it into contents_ and checks the result. The same
// contents_ is passed to each GatherFrame within a test, so repeated gathers also show that old
// entries do not linger.
class FrameContentsTest : public ::testing::Test {
protected:
    FrameContentsTest() : host_(testing_support::QuietOptions()) {}

    // The Image sits on the canvas's own object, so a canvas made here starts with one graphic.
    // Counts in the tests include it: one added widget graphic makes two.
    host::Canvas& AddCanvas(const char* name, int order, host::SceneObject* parent = nullptr) {
        host::SceneObject& object = host_.CreateObject(name, parent);
        host::Canvas& canvas = object.AddComponent<host::Canvas>();
        canvas.SetSortingOrder(order);
        object.AddComponent<host::Image>();
        return canvas;
    }
    // Adds only the rectangle; the caller adds whatever graphic the widget is to draw.
    host::SceneObject& AddWidget(host::SceneObject& parent, const char* name) {
        host::SceneObject& object = host_.CreateObject(name, &parent);
        object.AddComponent<host::RectTransform>();
        return object;
    }
    std::vector<std::string> CanvasOrder() {
        std::vector<std::string> names;
        for (const auto& c : contents_.canvases) names.push_back(c.canvas->GetSceneObject().Name());
        return names;
    }

    // Declared before contents_ and so destroyed after it: contents_ holds pointers to components
    // that the host owns.
    host::Host host_;
    FrameContents contents_;
};

TEST_F(FrameContentsTest, CanvasesGoBottomToTopBySortingOrderThenSceneOrder) {
    // B and C share order 5, so the one created first comes first. Nested has order -1 and sorts
    // below A, its own parent, at 0.
    AddCanvas("B", 5);
    host::Canvas& a = AddCanvas("A", 0);
    AddCanvas("C", 5);
    AddCanvas("Nested", -1, &a.GetSceneObject());  // a canvas of its own
    host::Canvas& hidden = AddCanvas("Disabled", 9);
    hidden.SetEnabled(false);
    AddWidget(hidden.GetSceneObject(), "HiddenImage").AddComponent<host::Image>();
    AddCanvas("Inactive", 9).GetSceneObject().SetActive(false);
    platform::gl::GatherFrame(host_, contents_);
    EXPECT_EQ(CanvasOrder(), (std::vector<std::string>{"Nested", "A", "B", "C"}));
    // A count of 1 for A shows that Nested's image was not also given to the canvas above it.
    for (const auto& c : contents_.canvases) EXPECT_EQ(c.graphics.size(), 1u) << "each its own image";
}

TEST_F(FrameContentsTest, RenderersLabelsAndLightsOfActiveEnabledObjectsOnly) {
    // The holders receive a bare pointer from mesh.get(), so this local keeps ownership and has to
    // last through the gathering.
    auto mesh = host::MakeUnitCubeMesh();
    auto cube = [&](const char* name) -> host::SceneObject& {
        host::SceneObject& o = host_.CreateObject(name);
        o.AddComponent<host::MeshHolder>(mesh.get());
        o.AddComponent<host::MeshRenderer>();
        host::SceneObject& label = host_.CreateObject("Label", &o);
        label.AddComponent<host::TextLabel>("7");
        return o;
    };
    cube("Shown");
    // Deactivating the object takes its child label out as well, while disabling the renderer on
    // the next line switches off that one component.
    cube("Inactive").SetActive(false);
    cube("Disabled").GetComponent<host::MeshRenderer>()->SetEnabled(false);
    host_.CreateObject("Off").AddComponent<host::Light>().SetEnabled(false);
    // The frame keeps a single light: the disabled one made earlier is passed over, and this one
    // wins over the enabled one made after it.
    host::Light& light = host_.CreateObject("Sun").AddComponent<host::Light>();
    host_.CreateObject("Second").AddComponent<host::Light>();
    // A label under a canvas is the canvas's, not the world's.
    host::Canvas& canvas = AddCanvas("Hud", 0);
    AddWidget(canvas.GetSceneObject(), "Level").AddComponent<host::TextLabel>("LVL 1");

    platform::gl::GatherFrame(host_, contents_);
    ASSERT_EQ(contents_.meshRenderers.size(), 1u);
    EXPECT_EQ(contents_.meshRenderers[0]->GetSceneObject().Name(), "Shown");
    // Three cubes carry a label each; the inactive one's drops out, and the label under Hud is
    // counted with its canvas instead.
    EXPECT_EQ(contents_.worldLabels.size(), 2u) << "the disabled renderer's label still shows";
    EXPECT_EQ(contents_.light, &light);
    EXPECT_EQ(contents_.camera, nullptr);
    ASSERT_EQ(contents_.canvases.size(), 1u);
    EXPECT_EQ(contents_.canvases[0].graphics.size(), 2u);
}

TEST_F(FrameContentsTest, WidgetsTakeTheirRectangleInPixelsAndTheirGroupsOpacity) {
    host_.Input().GetScreen().SetSize(1080, 1920);  // the reference resolution: 1 pixel per unit
    host::Canvas& canvas = AddCanvas("Menu", 0);
    // With no quad from the canvas's own image, the first vertices in the list belong to the
    // panel.
    canvas.GetSceneObject().GetComponent<host::Image>()->SetColor(host::colors::kClear);  // adds nothing
    host::SceneObject& panel = AddWidget(canvas.GetSceneObject(), "Panel");
    // On 1080 x 1920 these anchors span x 0..1080 and y 0..960; the offsets then move the corners
    // to (10, 20) and (1070, 960).
    panel.GetComponent<host::RectTransform>()->SetAnchors({0.0f, 0.0f}, {1.0f, 0.5f});
    panel.GetComponent<host::RectTransform>()->SetOffsets({10.0f, 20.0f}, {-10.0f, 0.0f});
    panel.AddComponent<host::Image>().SetColor({1.0f, 0.0f, 0.0f, 0.8f});
    panel.AddComponent<host::CanvasGroup>().SetAlpha(0.5f);
    host::SceneObject& list = AddWidget(panel, "List");
    auto& dropdown = list.AddComponent<host::Dropdown>();
    list.AddComponent<host::Image>();
    dropdown.SetOptions({"Easy", "Hard"});
    dropdown.Show();

    platform::gl::GatherFrame(host_, contents_);
    ASSERT_EQ(contents_.canvases.size(), 1u);
    ASSERT_EQ(contents_.canvases[0].openLists.size(), 1u);
    const platform::gl::FontAtlas font(NC_DEFAULT_FONT);
    platform::gl::QuadList quads;
    platform::gl::AppendCanvas(font, contents_.canvases[0], 1080, 1920, quads);
    const auto& v = quads.Vertices();
    // The panel first: its corners, and 0.8 x 0.5 of opacity.
    ASSERT_GE(v.size(), 6u);
    // Each quad takes six vertices, and the first and third are opposite corners, here the lower
    // left and upper right.
    EXPECT_FLOAT_EQ(v[0].x, 10.0f);
    EXPECT_FLOAT_EQ(v[0].y, 20.0f);
    EXPECT_FLOAT_EQ(v[2].x, 1070.0f);
    EXPECT_FLOAT_EQ(v[2].y, 960.0f);
    EXPECT_EQ(v[0].r, 255);
    // 0.8 x 0.5 = 0.4, and 0.4 x 255 = 102.
    EXPECT_EQ(v[0].a, 102);
    EXPECT_EQ(v[0].distanceField, 0.0f);
    // Then the drop-down's own image, then its two rows with their text,
    // drawn last, over everything.
    EXPECT_EQ(v.back().distanceField, 1.0f);
    // Two images, two row backgrounds, and four letters each for "Easy" and "Hard". It is a lower
    // bound, so further quads do not fail the test.
    EXPECT_GE(quads.QuadCount(), 2u + 2u + 4u + 4u);
}

// A menu's animation scales its panels: their text scales with them. The
// canvas's own object is sized by the canvas, not by its transform.
TEST_F(FrameContentsTest, TextScalesWithTheObjectsBetweenItAndItsCanvas) {
    host_.Input().GetScreen().SetSize(1080, 1920);
    host::Canvas& canvas = AddCanvas("Menu", 0);
    canvas.GetSceneObject().GetComponent<host::Image>()->SetColor(host::colors::kClear);
    canvas.GetSceneObject().GetTransform().SetLocalScale(host::Vec3(3.0f));
    host::SceneObject& plain = AddWidget(canvas.GetSceneObject(), "Plain");
    plain.AddComponent<host::TextLabel>("8");
    host::SceneObject& panel = AddWidget(canvas.GetSceneObject(), "Panel");
    // The scale is set on the parent, not on the label, so the text can only grow by taking in the
    // objects above it.
    panel.GetTransform().SetLocalScale(host::Vec3(2.0f));
    AddWidget(panel, "Grown").AddComponent<host::TextLabel>("8");

    platform::gl::GatherFrame(host_, contents_);
    ASSERT_EQ(contents_.canvases.size(), 1u);
    const platform::gl::FontAtlas font(NC_DEFAULT_FONT);
    platform::gl::QuadList quads;
    platform::gl::AppendCanvas(font, contents_.canvases[0], 1080, 1920, quads);
    // Must stop the test on failure: with two quads, vertices 0 to 5 are Plain's and 6 to 11
    // Grown's, and v[8] below relies on that.
    ASSERT_EQ(quads.QuadCount(), 2u) << "one glyph each";
    const auto& v = quads.Vertices();
    const float plainHeight = v[2].y - v[0].y;
    const float grownHeight = v[8].y - v[6].y;
    // Without this, two glyphs of zero height would pass the ratio check.
    EXPECT_GT(plainHeight, 0.0f);
    EXPECT_NEAR(grownHeight, plainHeight * 2.0f, 1e-3f);
}

// Where a graphic stands is kept from frame to frame; a canvas made above
// it, a move under another, or its canvas destroyed is seen in the next frame.
TEST_F(FrameContentsTest, AGraphicFollowsTheCanvasesMadeMovedAndDestroyedAboveIt) {
    host::SceneObject& holder = host_.CreateObject("Holder");
    host::SceneObject& object = host_.CreateObject("Label", &holder);
    const host::TextLabel& label = object.AddComponent<host::TextLabel>("7");
    // Gathers afresh on each call, then looks for the label among the world labels and in each
    // canvas's graphics. Checking only the first world label is enough, since the scene has no
    // other label.
    auto where = [&] {
        platform::gl::GatherFrame(host_, contents_);
        if (!contents_.worldLabels.empty() && contents_.worldLabels[0] == &label) return std::string("world");
        for (const auto& c : contents_.canvases)
            for (const host::Graphic* g : c.graphics)
                if (g == &label) return c.canvas->GetSceneObject().Name();
        return std::string("nowhere");
    };
    EXPECT_EQ(where(), "world");
    // The label itself is untouched here; only its parent gains a component, and the kept
    // placement still has to change.
    host::Canvas& made = holder.AddComponent<host::Canvas>();
    EXPECT_EQ(where(), "Holder") << "a canvas made on its parent";
    made.SetEnabled(false);
    // A disabled canvas still claims its graphics: the label is not handed back to the world.
    EXPECT_EQ(where(), "nowhere") << "under a disabled canvas";
    host::Canvas& hud = AddCanvas("Hud", 0);
    object.GetTransform().SetParent(&hud.GetTransform());
    EXPECT_EQ(where(), "Hud") << "moved under another";
    // Destroys the Canvas component, not the object carrying it, so the label below survives and
    // has no canvas above it any more.
    host_.DestroyImmediate(hud);
    EXPECT_EQ(where(), "world") << "its canvas destroyed";
}

// When no graphic came, went or moved, the frame's lists are those of the
// frame before, but what a frame decides on its own is still looked at:
// a drop-down list opening and closing, a canvas turned off and on.
TEST_F(FrameContentsTest, AStillListOfGraphicsStillShowsDropDownsAndCanvasesAsTheyAreNow) {
    host::Canvas& canvas = AddCanvas("Menu", 0);
    host::SceneObject& list = AddWidget(canvas.GetSceneObject(), "List");
    auto& dropdown = list.AddComponent<host::Dropdown>();
    list.AddComponent<host::Image>();
    dropdown.SetOptions({"Easy", "Hard"});
    host_.CreateObject("Label").AddComponent<host::TextLabel>("3");
    auto gather = [&] {
        platform::gl::GatherFrame(host_, contents_);
        // Checked on every gather, so a list that was appended to rather than reused or rebuilt
        // would show up as a count of 2.
        EXPECT_EQ(contents_.worldLabels.size(), 1u);
    };
    gather();
    ASSERT_EQ(contents_.canvases.size(), 1u);
    // The canvas's own image and the list's; the Dropdown component adds no graphic of its own.
    EXPECT_EQ(contents_.canvases[0].graphics.size(), 2u);
    EXPECT_TRUE(contents_.canvases[0].openLists.empty());
    dropdown.Show();
    gather();
    EXPECT_EQ(contents_.canvases[0].openLists.size(), 1u) << "opened";
    // Nothing changed since the last gather, so the open list must be found again, and once only.
    gather();
    EXPECT_EQ(contents_.canvases[0].openLists.size(), 1u) << "still open";
    dropdown.Hide();
    gather();
    EXPECT_TRUE(contents_.canvases[0].openLists.empty()) << "closed";
    canvas.SetEnabled(false);
    gather();
    EXPECT_TRUE(contents_.canvases.empty());
    canvas.SetEnabled(true);
    // No graphic changed while the canvas was off, yet both must return with it.
    gather();
    ASSERT_EQ(contents_.canvases.size(), 1u);
    EXPECT_EQ(contents_.canvases[0].graphics.size(), 2u);
}

}  // namespace
