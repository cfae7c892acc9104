/*
 * Checks how anchors and offsets become rectangles in three stages: LayoutRect in canvas units,
 * CanvasRect after the transforms of the rectangle and its parents, and ScreenRect after the
 * canvas scale. The fixture sets the screen size and adds a canvas, and its Rect helper hangs
 * rectangles below it. The last test covers what else passes down the hierarchy: opacity through
 * groups, and whether a label belongs to a canvas.
 */
#include <cmath>
#include <ostream>

#include <gtest/gtest.h>

#include "support/quiet_host.h"
#include "host/host.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"

namespace host {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of Rect.
// It makes failed comparisons show coordinates.
void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.min.x << ", " << r.min.y << ")-(" << r.max.x << ", " << r.max.y << ")";
}
}  // namespace host

namespace {

using host::Vec2;

class RectLayoutTest : public ::testing::Test {
protected:
    RectLayoutTest() : host_(Quiet()) {
        host_.Input().GetScreen().SetSize(540, 960);  // half the reference: scale 0.5
        canvasObject_ = &host_.CreateObject("Canvas");
        canvas_ = &canvasObject_->AddComponent<host::Canvas>();
    }
    static host::HostOptions Quiet() { return testing_support::QuietOptions(); }
    host::RectTransform& Rect(host::SceneObject& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin,
                              Vec2 offsetMax) {
        host::SceneObject& o = host_.CreateObject("Rect", &parent);
        auto& r = o.AddComponent<host::RectTransform>();
        r.SetAnchors(anchorMin, anchorMax);
        r.SetOffsets(offsetMin, offsetMax);
        return r;
    }
    host::Host host_;
    host::SceneObject* canvasObject_;
    host::Canvas* canvas_;
};

TEST_F(RectLayoutTest, AnchorsAndOffsetsInTheReferenceResolutionScaleToTheScreen) {
    EXPECT_FLOAT_EQ(canvas_->ScaleFactor(), 0.5f);
    // 100 x 100 in the top-right corner of the 1080 x 1920 reference.
    auto& corner = Rect(*canvasObject_, {1, 1}, {1, 1}, {-100, -100}, {0, 0});
    // Both anchors sit on the corner (1080, 1920), so the offsets give 1080 - 100 = 980 and 1920 -
    // 100 = 1820. On the screen everything is halved.
    EXPECT_EQ(corner.LayoutRect(), (host::Rect{{980, 1820}, {1080, 1920}}));
    EXPECT_EQ(corner.ScreenRect(), (host::Rect{{490, 910}, {540, 960}}));
    // A panel filling the lower half with a 20-unit margin, and a child
    // stretched across the panel's upper half.
    auto& panel = Rect(*canvasObject_, {0, 0}, {1, 0.5f}, {20, 20}, {-20, -20});
    // The upper anchor lies at half the height, 960, and the margin leaves 940.
    EXPECT_EQ(panel.LayoutRect(), (host::Rect{{20, 20}, {1060, 940}}));
    auto& child = Rect(panel.GetSceneObject(), {0, 0.5f}, {1, 1}, {0, 0}, {0, 0});
    // The anchors are fractions of the parent: the panel is 920 high, so its middle is at 20 + 460
    // = 480.
    EXPECT_EQ(child.LayoutRect(), (host::Rect{{20, 480}, {1060, 940}}));

    // The panel's transform carries the child: moved 100 units up, then
    // halved about the panel's centre (540, 480).
    panel.GetTransform().SetLocalPosition({0, 100, 0});
    panel.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    // The centre moves to (540, 580) and the size shrinks from 1040 x 920 to 520 x 460, so x runs
    // from 540 - 260 to 540 + 260 and y from 580 - 230 to 580 + 230.
    EXPECT_EQ(panel.CanvasRect(), (host::Rect{{280, 350}, {800, 810}}));
    // The child's lower edge was at the panel's centre height, so it only moves up, from 480 to
    // 580.
    EXPECT_EQ(child.CanvasRect(), (host::Rect{{280, 580}, {800, 810}}));
    EXPECT_EQ(child.ScreenRect(), (host::Rect{{140, 290}, {400, 405}}));
}

TEST_F(RectLayoutTest, TheScaleBlendsWidthAndHeightMatches) {
    host_.Input().GetScreen().SetSize(1080, 960);  // full width, half height
    canvas_->SetMatchWidthOrHeight(0);
    EXPECT_FLOAT_EQ(canvas_->ScaleFactor(), 1.0f);
    canvas_->SetMatchWidthOrHeight(1);
    EXPECT_FLOAT_EQ(canvas_->ScaleFactor(), 0.5f);
    canvas_->SetMatchWidthOrHeight(0.5f);
    // The width ratio is 1 and the height ratio 0.5. Halfway between them is their geometric mean,
    // about 0.707, and not the average of 0.75.
    EXPECT_FLOAT_EQ(canvas_->ScaleFactor(), std::sqrt(0.5f));
    // The canvas measures the screen in its own units, so its height is the 960 pixels divided by
    // the scale, about 1358.
    EXPECT_FLOAT_EQ(canvas_->CanvasRect().Size().y, 960.0f / std::sqrt(0.5f));
}

TEST_F(RectLayoutTest, OpacityMultipliesThroughGroupsAndLabelsKnowTheirSpace) {
    auto& outer = canvasObject_->AddComponent<host::CanvasGroup>();
    outer.SetAlpha(0.5f);
    host::SceneObject& panel = Rect(*canvasObject_, {0, 0}, {1, 1}, {0, 0}, {0, 0}).GetSceneObject();
    panel.AddComponent<host::CanvasGroup>().SetAlpha(0.5f);
    auto& label = panel.AddComponent<host::TextLabel>("LVL 1");
    label.SetColor({1, 1, 1, 0.8f});
    // Both groups and the label's own colour count: 0.5 * 0.5 * 0.8 = 0.2.
    EXPECT_FLOAT_EQ(label.EffectiveAlpha(), 0.2f);
    EXPECT_FALSE(label.IsWorldSpace());
    outer.SetAlpha(7.0f);  // clamped
    EXPECT_FLOAT_EQ(outer.Alpha(), 1.0f);

    host::SceneObject& cube = host_.CreateObject("Cube");
    // There is no canvas above the cube, so its label stands in the world.
    EXPECT_TRUE(cube.AddComponent<host::TextLabel>("12").IsWorldSpace());
}

}  // namespace
