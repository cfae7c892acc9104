// The renderer in a real GL context (SDL's offscreen driver unless a
// display is given): pixels read back from drawn frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <stb_image.h>

#include "host/host.h"
#include "host/render/camera.h"
#include "host/render/light.h"
#include "host/render/material.h"
#include "host/render/mesh_holder.h"
#include "host/render/mesh_renderer.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "platform/gl/font_atlas.h"
#include "platform/gl/frame_capture.h"
#include "platform/gl/scene_renderer.h"
#include "platform/sdl/window.h"
#include "support/quiet_host.h"
#include "support/temp_dir.h"

namespace {

using host::Color;
using host::Vec3;
using platform::gl::CapturedFrame;

// Side of the square picture in pixels. The tests' orthographic size of 2 is half the picture's
// height, so 4 units span 120 pixels: one unit is 30 pixels and world (0, 0) lands at pixel (60,
// 60). The fixed probe offsets below, such as 14, 30 and 36, rest on this, so a new size would
// move them off their targets.
constexpr int kSize = 120;

// Gives a test a window with a GL context, a renderer, a host that draws through it and one cube
// mesh that the cubes share. A test builds its scene with the Add helpers, calls Draw, then checks
// pixels and counters. Stats describes the latest frame of renderer_, so it has to be read before
// the next Draw.
class SceneRendererTest : public ::testing::Test {
protected:
    // Builds things in the order they depend on each other: the window brings the GL context, the
    // renderer needs that context, and the host is handed the renderer. When the context can't be
    // had, the skip returns from here with host_ and mesh_ still empty, and googletest doesn't run
    // the test body.
    void SetUp() override {
        // The last argument, 0, keeps a value that is already set. This has to come before the
        // window is made, because SDL picks its video driver when video starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);  // a display only when one is asked for
        try {
            window_.emplace("renderer test", kSize, kSize);
            renderer_.emplace(platform::gl::GlslDialect::Desktop330, NC_DEFAULT_FONT);
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no OpenGL 3.3 context: " << e.what();
        }
        host_.emplace(testing_support::QuietOptions());
        const host::Vec2 size = window_->DrawableSize();
        host_->Input().GetScreen().SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        host_->SetRenderer(&*renderer_);
        mesh_ = host::MakeUnitCubeMesh();
    }
    // Undoes SetUp in reverse: the host lets go of the renderer and is destroyed, then the
    // renderer goes while its GL context still exists, and the window goes last. After a skipped
    // SetUp host_ is empty, hence the check; resetting an empty optional does nothing, so a second
    // call is harmless.
    void TearDown() override {
        if (host_) host_->SetRenderer(nullptr);
        host_.reset();
        renderer_.reset();
        window_.reset();
    }

    // Looks along +z from z = -10, so of two objects the one with the smaller z is nearer. Both
    // the size and the field of view are set, and the projection decides which counts. They frame
    // the scene alike: at distance 10 a 25 degree view is 10 * tan(12.5) = 2.2 units in half
    // height, against 2 for the orthographic one.
    host::Camera& AddCamera(host::ProjectionType projection) {
        host::SceneObject& o = host_->CreateObject("Camera");
        o.SetTag(host::kMainCameraTag);
        o.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
        auto& camera = o.AddComponent<host::Camera>();
        camera.SetProjection(projection);
        camera.SetOrthographicSize(2.0f);
        camera.SetFieldOfView(25.0f);
        camera.SetBackgroundColor({0.0f, 0.0f, 0.0f, 1.0f});
        return camera;
    }
    // The vector holds pointers rather than materials, so the returned reference, and the address
    // a renderer keeps, stay valid when the vector grows.
    host::Material& AddMaterial(Color color) {
        materials_.push_back(std::make_unique<host::Material>());
        materials_.back()->SetColor(color);
        return *materials_.back();
    }
    // Every cube gets a material of its own, even for equal colours, so a test can recolour one
    // through SharedMaterial without touching another. The mesh is shared unless ownMesh is set.
    host::SceneObject& AddCube(Vec3 at, Color color, float scale = 1.0f, bool ownMesh = false) {
        host::SceneObject& o = host_->CreateObject("Cube");
        o.GetTransform().SetPosition(at);
        o.GetTransform().SetLocalScale(Vec3(scale));
        auto& holder = o.AddComponent<host::MeshHolder>(mesh_.get());
        // Called for its effect, not its result: asking for the mesh gives the holder its own copy
        // of the shared one, which can then be deformed alone.
        if (ownMesh) holder.GetMesh();
        o.AddComponent<host::MeshRenderer>(&AddMaterial(color));
        return o;
    }
    // Runs one whole host frame, which draws through the renderer that is set at the time, then
    // reads the picture back. A change made to the scene before the call is therefore visible in
    // the result.
    CapturedFrame Draw() {
        host_->RunFrame(1.0f / 60.0f);
        return platform::gl::ReadFrame(kSize, kSize);
    }
    // x, y in image pixels from the top left.
    static Color Pixel(const CapturedFrame& f, int x, int y) {
        // Three bytes a pixel, rows from the top: in a frame 120 wide, pixel (2, 1) starts at byte
        // (1 * 120 + 2) * 3 = 366. Nothing checks the range, so x and y must lie inside the frame.
        const std::uint8_t* p = &f.rgb[(static_cast<std::size_t>(y) * f.width + x) * 3];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
    }
    // Mostly the given primary: red, green or blue.
    static bool Dominant(Color c, int channel) {
        // The remainders pick the other two channels: for green (1) they are 2 and 0. A shaded
        // (0.45, 0.05, 0.05) counts as red, while white, grey and a dim (0.2, 0, 0) don't, so the
        // test holds under different lighting but not on the background.
        return c[channel] > 0.25f && c[channel] > 2.0f * c[(channel + 1) % 3] && c[channel] > 2.0f * c[(channel + 2) % 3];
    }
    // Speaks for the fixture's own renderer, even while a test has another one attached to the
    // host.
    const platform::gl::RenderStats& Stats() const { return renderer_->LastFrameStats(); }

    // Optional, so that they can be made late, stay empty after a skip and be destroyed in a
    // chosen order.
    std::optional<platform::sdl::Window> window_;
    std::optional<platform::gl::SceneRenderer> renderer_;
    std::optional<host::Host> host_;
    // Holders and renderers in the host point at this mesh and at the materials below. Plain
    // member destruction would free these before host_, so the host has to be reset in TearDown
    // first.
    std::unique_ptr<host::Mesh> mesh_;
    std::vector<std::unique_ptr<host::Material>> materials_;
};

// A red cube in front of a larger blue one, added after it: depth decides,
// not the order, from either kind of camera.
TEST_F(SceneRendererTest, TheNearerCubeHidesTheFartherOneFromEitherCamera) {
    for (const auto projection : {host::ProjectionType::Orthographic, host::ProjectionType::Perspective}) {
        SCOPED_TRACE(projection == host::ProjectionType::Orthographic ? "orthographic" : "perspective");
        SetUp();
        // A skip inside SetUp leaves SetUp but not this body, so the body has to look for itself
        // before it touches the empty host_.
        if (IsSkipped()) return;
        AddCamera(projection);
        AddCube({0.0f, 0.0f, 0.0f}, {0.9f, 0.1f, 0.1f, 1.0f});
        AddCube({0.0f, 0.0f, 2.0f}, {0.1f, 0.1f, 0.9f, 1.0f}, 2.6f);
        const CapturedFrame frame = Draw();
        EXPECT_TRUE(Dominant(Pixel(frame, kSize / 2, kSize / 2), 0)) << "the red cube in the middle";
        // 30 pixels above the middle is past the red cube, whose half side is 15 pixels, and still
        // on the blue one: 1.3 * 30 = 39 pixels in the orthographic view, about 33 in the
        // perspective one, where its front face is 10.7 units away.
        EXPECT_TRUE(Dominant(Pixel(frame, kSize / 2, kSize / 2 - 30), 2)) << "the blue one around it";
        // About 58 pixels from the middle on both axes, outside both cubes in either projection.
        const Color corner = Pixel(frame, 2, 2);
        EXPECT_LT(corner.r + corner.g + corner.b, 0.05f) << "the camera's background";
        EXPECT_EQ(Stats().meshesDrawn, 2);
        TearDown();
    }
}

// Reads one pixel of the same front face under three lightings. It lies 10 pixels above the
// middle, inside the face's half side of 15, and neither cube nor camera moves, so a difference in
// brightness comes from the light alone.
TEST_F(SceneRendererTest, TheLightShadesFacesByTheirAngleToIt) {
    AddCamera(host::ProjectionType::Orthographic);
    AddCube({0.0f, 0.0f, 0.0f}, {0.8f, 0.8f, 0.8f, 1.0f});
    host::SceneObject& sun = host_->CreateObject("Sun");
    host::Light& light = sun.AddComponent<host::Light>();
    sun.GetTransform().SetRotation(host::IdentityRotation());  // travels along +z: straight at the camera's face
    const float facing = Pixel(Draw(), kSize / 2, kSize / 2 - 10).r;
    // Half a turn about y makes the light travel along -z, so the face the camera sees is turned
    // away from it.
    sun.GetTransform().SetEulerAngles({0.0f, 180.0f, 0.0f});  // from behind the cube
    const float behind = Pixel(Draw(), kSize / 2, kSize / 2 - 10).r;
    light.SetEnabled(false);  // the renderer's own light, from the upper left and front
    const float fallback = Pixel(Draw(), kSize / 2, kSize / 2 - 10).r;
    EXPECT_GT(facing, behind + 0.3f);
    EXPECT_GT(fallback, behind + 0.2f);
}

// An object's own copy of a mesh that still holds the shared mesh's data (a
// jelly at rest) is drawn from the shared upload, in the same instanced draw;
// once deformed it is uploaded and drawn as itself, and shared again once it
// is back at rest.
TEST_F(SceneRendererTest, CopiesAtRestShareTheirOriginalsUploadAndDrawAndDeformedOnesAreDrawnAsThemselves) {
    AddCamera(host::ProjectionType::Orthographic);
    // The jelly has its own copy of the mesh, as does the third cube, while the second shows mesh_
    // itself. Two of the three could thus be taken for separate meshes, which is what the single
    // upload and draw call below rule out.
    host::SceneObject& jelly = AddCube({-1.0f, 0.0f, 0.0f}, {0.9f, 0.1f, 0.1f, 1.0f}, 0.8f, true);
    AddCube({1.0f, 0.0f, 0.0f}, {0.1f, 0.9f, 0.1f, 1.0f}, 0.8f);
    AddCube({1.0f, 1.2f, 0.0f}, {0.1f, 0.9f, 0.1f, 1.0f}, 0.8f, true);
    // Just beyond the jelly's undeformed outer edge, at its height (on
    // whichever side the camera shows x = -1): red only when it is widened.
    auto widened = [](const CapturedFrame& f) {
        // At rest the outer edge is at -1 - 0.4 = -1.4, pixel 18; widened by half it is at -1 -
        // 0.6 = -1.6, pixel 12. Pixel 14 lies between the two. The cubes on the other side are
        // green, so they can't pass for the jelly.
        return Dominant(Pixel(f, 14, kSize / 2), 0) || Dominant(Pixel(f, kSize - 14, kSize / 2), 0);
    };
    EXPECT_FALSE(widened(Draw()));
    // Unlike drawCalls and meshesDrawn, this count doesn't start again with each frame: below it
    // stays at 2 through a Draw that uploads nothing.
    EXPECT_EQ(Stats().meshUploads, 1u) << "the shared mesh only";
    EXPECT_EQ(Stats().drawCalls, 1);
    EXPECT_EQ(Stats().meshesDrawn, 3);

    host::Mesh& own = jelly.GetComponent<host::MeshHolder>()->GetMesh();
    // A copy, taken before the deformation, so that exactly the original data can be put back
    // later.
    const std::vector<Vec3> rest = own.Vertices();
    std::vector<Vec3> wide = rest;
    for (Vec3& v : wide) v.x *= 1.5f;
    own.SetVertices(wide);
    EXPECT_TRUE(widened(Draw())) << "drawn deformed";
    EXPECT_EQ(Stats().meshUploads, 2u);
    EXPECT_EQ(Stats().drawCalls, 2) << "the shared mesh's instances, and the deformed copy";
    Draw();
    EXPECT_EQ(Stats().meshUploads, 2u) << "uploaded again only when it changes";

    // With its vertices equal to the shared mesh's again, the jelly rejoins the shared draw call,
    // and no third upload is made for it.
    own.SetVertices(rest);
    EXPECT_FALSE(widened(Draw()));
    EXPECT_EQ(Stats().drawCalls, 1) << "at rest again";
    EXPECT_EQ(Stats().meshUploads, 2u);
}

// Cubes of one mesh, labels in the world and widgets on canvases are
// batched: one draw call each, however many there are, whatever their colours.
TEST_F(SceneRendererTest, CubesLabelsAndWidgetsCostOneDrawCallEach) {
    AddCamera(host::ProjectionType::Orthographic);
    for (int i = 0; i < 12; ++i) {
        // Four columns at x = -1.5 to 1.5 and three rows at y = -1 to 1; cube 10, for one, stands
        // at (0.5, 1). The green channel drops by 0.01 from cube to cube, so no two have the same
        // colour and the batch can't rely on equal ones.
        host::SceneObject& cube = AddCube({-1.5f + static_cast<float>(i % 4), -1.0f + static_cast<float>(i / 4), 0.0f},
                                          {0.95f, 0.95f - 0.01f * static_cast<float>(i), 0.95f, 1.0f}, 0.9f);
        host::SceneObject& label = host_->CreateObject("Label", &cube);
        // The front face is at local z = -0.5, so the label floats just before it and isn't hidden
        // by its cube.
        label.GetTransform().SetLocalPosition({0.0f, 0.0f, -0.51f});
        auto& text = label.AddComponent<host::TextLabel>("+" + std::to_string(i));
        text.SetFontSize(0.45f);
        text.SetColor({0.0f, 0.0f, 0.0f, 1.0f});
    }
    host::SceneObject& canvas = host_->CreateObject("Hud");
    canvas.AddComponent<host::Canvas>();
    for (int i = 0; i < 5; ++i) {
        host::SceneObject& w = host_->CreateObject("Widget", &canvas);
        w.AddComponent<host::RectTransform>();
        w.AddComponent<host::Image>().SetColor({0.2f, 0.2f, 0.2f, 1.0f});
    }
    const CapturedFrame frame = Draw();
    EXPECT_EQ(Stats().meshesDrawn, 12);
    // One batch each for the cubes, the world labels and the canvas widgets.
    EXPECT_EQ(Stats().drawCalls, 1 + 1 + 1);
    // The texts run from \"+0\" to \"+11\", ten of two characters and two of three, 26 in all.
    // More than 12 quads shows that the labels are drawn with more than one glyph each.
    EXPECT_GT(Stats().worldLabelQuads, 12u);
    EXPECT_EQ(Stats().screenQuads, 5u);
    // Dark text on the white cube in the middle of the board's top row.
    int dark = 0;
    // 0.5 units right is 15 pixels and one unit up is 30, giving pixel (75, 30). The loops count
    // dark pixels in the 11 by 11 square around it.
    const int cx = kSize / 2 + kSize / 8, cy = kSize / 2 - kSize / 4;  // the cube at (0.5, 1)
    for (int y = cy - 5; y <= cy + 5; ++y)
        for (int x = cx - 5; x <= cx + 5; ++x) dark += Pixel(frame, x, y).r < 0.3f;
    EXPECT_GT(dark, 3) << "the label's glyphs";
}

// A label's quads are kept while it stands still with the same text and
// looks; a change of any of them, or a move, is drawn in the next frame.
TEST_F(SceneRendererTest, AWorldLabelFollowsItsTextColourAndPlace) {
    AddCamera(host::ProjectionType::Orthographic);
    host::SceneObject& label = host_->CreateObject("Label");
    auto& text = label.AddComponent<host::TextLabel>("1");
    text.SetFontSize(0.8f);
    text.SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    // Counts the red pixels in a square of 17 by 17 around a point. A count is used because a thin
    // glyph needn't cover any particular pixel.
    auto redAround = [](const CapturedFrame& f, int cx, int cy) {
        int red = 0;
        for (int y = cy - 8; y <= cy + 8; ++y)
            for (int x = cx - 8; x <= cx + 8; ++x) red += Dominant(Pixel(f, x, y), 0);
        return red;
    };
    EXPECT_GT(redAround(Draw(), kSize / 2, kSize / 2), 3);
    // One quad for each digit, so \"188\" below makes three.
    EXPECT_EQ(Stats().worldLabelQuads, 1u);
    text.SetText("188");
    Draw();
    EXPECT_EQ(Stats().worldLabelQuads, 3u);
    text.SetColor({0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_EQ(redAround(Draw(), kSize / 2, kSize / 2), 0) << "blue now";
    text.SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    label.GetTransform().SetPosition({0.0f, 1.2f, 0.0f});
    // Kept in a variable because the old place and the new one have to be checked in the same
    // frame.
    const CapturedFrame moved = Draw();
    EXPECT_EQ(redAround(moved, kSize / 2, kSize / 2), 0) << "gone from the middle";
    // 1.2 units up at 30 pixels a unit is 36 pixels.
    EXPECT_GT(redAround(moved, kSize / 2, kSize / 2 - 36), 3) << "drawn where it went";
    text.SetColor({1.0f, 0.0f, 0.0f, 0.0f});
    Draw();
    EXPECT_EQ(Stats().worldLabelQuads, 0u) << "clear";
}

// A frame where nothing changed sends nothing to the GPU; a moved object, a
// changed colour or a changed label sends what changed, and a renderer
// that goes regroups the rest; each frame shows the scene as it is.
TEST_F(SceneRendererTest, AStillFrameSendsNothingAndAChangeOnlyWhatChanged) {
    AddCamera(host::ProjectionType::Orthographic);
    host::SceneObject& low = AddCube({0.0f, -1.2f, 0.0f}, {0.9f, 0.1f, 0.1f, 1.0f}, 0.8f);
    host::SceneObject& middle = AddCube({0.0f, 0.0f, 0.0f}, {0.1f, 0.9f, 0.1f, 1.0f}, 0.8f);
    host::SceneObject& high = AddCube({0.0f, 1.2f, 0.0f}, {0.1f, 0.1f, 0.9f, 1.0f}, 0.8f);
    host::SceneObject& label = host_->CreateObject("Label", &middle);
    label.GetTransform().SetLocalPosition({0.0f, 0.0f, -0.51f});
    auto& text = label.AddComponent<host::TextLabel>("1");
    text.SetFontSize(0.4f);
    const int lowY = kSize / 2 + 36, highY = kSize / 2 - 36;  // 30 pixels a unit
    EXPECT_EQ(Stats().instancesSent, 0u);
    Draw();
    EXPECT_EQ(Stats().instancesSent, 3u);
    EXPECT_TRUE(Stats().worldLabelsSent);

    // The scene is untouched since the last frame. The counters for sending fall to zero while
    // those for drawing stay, so the picture comes from data already on the GPU.
    CapturedFrame frame = Draw();
    EXPECT_EQ(Stats().instancesSent, 0u);
    EXPECT_FALSE(Stats().worldLabelsSent);
    EXPECT_EQ(Stats().meshesDrawn, 3);
    EXPECT_EQ(Stats().worldLabelQuads, 1u);
    EXPECT_TRUE(Dominant(Pixel(frame, kSize / 2, lowY), 0));
    EXPECT_TRUE(Dominant(Pixel(frame, kSize / 2, highY), 2));

    low.GetTransform().SetPosition({9.0f, -1.2f, 0.0f});  // out of the picture
    // The low cube was added first and this one last, so the two changes lie at the ends of the
    // instance list. The range between them takes in the unchanged middle cube, which makes three
    // sent; moving the last one alone, further down, sends one.
    high.GetComponent<host::MeshRenderer>()->SharedMaterial()->SetColor({0.9f, 0.1f, 0.1f, 1.0f});
    frame = Draw();
    EXPECT_EQ(Stats().instancesSent, 3u) << "the range from the first changed instance to the last";
    EXPECT_FALSE(Stats().worldLabelsSent);
    EXPECT_LT(Pixel(frame, kSize / 2, lowY).r, 0.05f) << "moved away";
    EXPECT_TRUE(Dominant(Pixel(frame, kSize / 2, highY), 0)) << "red now";
    high.GetTransform().SetPosition({9.0f, 1.2f, 0.0f});
    Draw();
    EXPECT_EQ(Stats().instancesSent, 1u);

    // The label has its own data, so a new text leaves the cubes' instances alone.
    text.SetText("7");
    Draw();
    EXPECT_EQ(Stats().instancesSent, 0u);
    EXPECT_TRUE(Stats().worldLabelsSent);

    low.GetTransform().SetPosition({0.0f, -1.2f, 0.0f});
    // Takes an instance out of the middle of the list, so the two that are left are grouped and
    // sent anew. The label was the last one, and an emptied label list counts as sent too:
    // worldLabelsSent is true with no quads.
    host_->DestroyImmediate(middle);  // and its label
    frame = Draw();
    EXPECT_EQ(Stats().meshesDrawn, 2);
    EXPECT_EQ(Stats().instancesSent, 2u) << "regrouped";
    EXPECT_TRUE(Stats().worldLabelsSent);
    EXPECT_EQ(Stats().worldLabelQuads, 0u);
    EXPECT_LT(Pixel(frame, kSize / 2, kSize / 2).g, 0.05f) << "gone";
    EXPECT_TRUE(Dominant(Pixel(frame, kSize / 2, lowY), 0)) << "back";
}

// A frame in which nothing changed reads no renderer and no label; after
// each kind of change the next frame reads them again and shows exactly what
// a renderer that never drew this scene before shows, and the frame after it
// is still again. The changes add up, case after case.
TEST_F(SceneRendererTest, EveryChangeShowsInTheNextFrameAndAStillFrameReadsNothing) {
    AddCamera(host::ProjectionType::Orthographic);
    auto addLabel = [&](host::SceneObject& cube, const std::string& text) -> host::TextLabel& {
        host::SceneObject& o = host_->CreateObject("Label", &cube);
        o.GetTransform().SetLocalPosition({0.0f, 0.0f, -0.51f});
        auto& label = o.AddComponent<host::TextLabel>(text);
        label.SetFontSize(0.5f);
        label.SetColor({0.0f, 0.0f, 0.0f, 1.0f});
        return label;
    };
    host::SceneObject& jelly = AddCube({-1.0f, 0.0f, 0.0f}, {0.9f, 0.1f, 0.1f, 1.0f}, 0.8f, true);
    host::SceneObject& right = AddCube({1.0f, 0.0f, 0.0f}, {0.1f, 0.9f, 0.1f, 1.0f}, 0.8f);
    // The tilt gives the later change to an upright label something to show; on a level cube the
    // picture could stay the same.
    right.GetTransform().SetEulerAngles({0.0f, 0.0f, 30.0f});
    host::SceneObject& top = AddCube({0.0f, 1.2f, 0.0f}, {0.1f, 0.1f, 0.9f, 1.0f}, 0.8f);
    // Sits on the cube above the label in the hierarchy, so its opacity reaches the label from a
    // parent.
    auto& group = top.AddComponent<host::CanvasGroup>();
    host::TextLabel& jellyLabel = addLabel(jelly, "1");
    host::TextLabel& rightLabel = addLabel(right, "2");
    host::TextLabel& topLabel = addLabel(top, "3");
    host::Mesh& own = jelly.GetComponent<host::MeshHolder>()->GetMesh();
    const std::vector<Vec3> rest = own.Vertices();
    std::vector<Vec3> wide = rest, small = rest;
    for (Vec3& v : wide) v.x *= 1.5f;
    for (Vec3& v : small) v *= 0.5f;
    // Owned here and not through AddMaterial, so that one of the changes can destroy it while a
    // renderer still shows it.
    auto other = std::make_unique<host::Material>();
    other->SetColor({0.9f, 0.5f, 0.1f, 1.0f});
    std::unique_ptr<host::Mesh> wideMesh = host::MakeUnitCubeMesh();
    wideMesh->SetVertices(wide);
    // Filled in by the changes that add a cube or a label, and used by the later ones that replace
    // and destroy it.
    host::SceneObject* added = nullptr;
    host::SceneObject* addedLabel = nullptr;

    // The frames of a renderer that keeps nothing from before, read from a
    // baked atlas so that making one costs little.
    testing_support::TempDir dir;
    platform::gl::FontAtlas(NC_DEFAULT_FONT).Save(dir / "font.atlas");
    auto fromScratch = [&] {
        // Draws the host's present state directly, without RunFrame, so no time passes between the
        // two pictures compared. Its counters are its own, and those of the fixture's renderer
        // stay as they were.
        platform::gl::SceneRenderer fresh(platform::gl::GlslDialect::Desktop330, NC_DEFAULT_FONT, dir / "font.atlas");
        fresh.Render(*host_);
        return platform::gl::ReadFrame(kSize, kSize).rgb;
    };

    // The order is part of the test, as many entries need what an earlier one left: the material
    // has to be shown before it is destroyed, the jelly has to be back at rest before its original
    // changes, and a cube has to be added before it can be replaced. A new entry must also alter
    // the picture, or the comparison with the frame before fails.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"a material's colour", [&] { jelly.GetComponent<host::MeshRenderer>()->SharedMaterial()->SetColor({0.9f, 0.9f, 0.1f, 1.0f}); }},
        {"a renderer's material", [&] { right.GetComponent<host::MeshRenderer>()->SetSharedMaterial(other.get()); }},
        {"a material destroyed", [&] { other.reset(); }},
        {"a jelly deforming", [&] { own.SetVertices(wide); }},
        {"a jelly back at rest", [&] { own.SetVertices(rest); }},
        {"the original of a resting copy changing", [&] { mesh_->SetVertices(small); }},
        {"the mesh a holder shows", [&] { right.GetComponent<host::MeshHolder>()->SetSharedMesh(wideMesh.get()); }},
        {"a mesh losing its triangles", [&] { wideMesh->SetIndices({}); }},
        {"a cube moved", [&] { top.GetTransform().SetPosition({0.0f, -1.2f, 0.0f}); }},
        {"a cube turning see-through",
         [&] { top.GetComponent<host::MeshRenderer>()->SharedMaterial()->SetColor({0.1f, 0.1f, 0.9f, 0.4f}); }},
        {"a cube added", [&] { added = &AddCube({1.0f, 1.2f, 0.0f}, {0.9f, 0.1f, 0.9f, 1.0f}, 0.8f); }},
        {"a cube replaced by another in one frame (likely at the same address)",
         [&] {
             // Both steps run with no frame between them, so the renderer finds the same number of
             // cubes as before and has to notice that one is a different object.
             host_->DestroyImmediate(*added);
             added = &AddCube({-1.0f, 1.2f, 0.0f}, {0.1f, 0.9f, 0.9f, 1.0f}, 0.8f);
         }},
        {"a cube destroyed", [&] { host_->DestroyImmediate(*added); }},
        {"a label's text", [&] { jellyLabel.SetText("42"); }},
        {"a label's colour", [&] { rightLabel.SetColor({0.9f, 0.1f, 0.1f, 1.0f}); }},
        {"a label's size", [&] { topLabel.SetFontSize(0.8f); }},
        {"a label's alignment", [&] { jellyLabel.SetAlignment(host::TextAlignment::TopLeft); }},
        {"a label's width limit", [&] { jellyLabel.SetMaxWidth(0.25f); }},
        {"a label turning upright", [&] { rightLabel.SetUpright(true); }},
        {"a canvas group's opacity above a label", [&] { group.SetAlpha(0.3f); }},
        {"that canvas group disabled", [&] { group.SetEnabled(false); }},
        {"a label added",
         [&] {
             addedLabel = &host_->CreateObject("Another");
             // With no cube as its parent it is placed in world space: z = -0.6 is in front of the
             // cubes' faces at -0.4, and y = -1.8 is 54 pixels below the middle, still inside the
             // picture.
             addedLabel->GetTransform().SetPosition({0.0f, -1.8f, -0.6f});
             addedLabel->AddComponent<host::TextLabel>("9").SetFontSize(0.4f);
         }},
        {"a label replaced by another in one frame",
         [&] {
             host_->DestroyImmediate(*addedLabel);
             addedLabel = &host_->CreateObject("Another");
             addedLabel->GetTransform().SetPosition({1.0f, -1.8f, -0.6f});
             addedLabel->AddComponent<host::TextLabel>("5").SetFontSize(0.4f);
         }},
        {"a label destroyed", [&] { host_->DestroyImmediate(*addedLabel); }},
        {"a renderer disabled", [&] { jelly.GetComponent<host::MeshRenderer>()->SetEnabled(false); }},
    };
    // The first frame reads the whole scene; the second is the still frame that the first change
    // is measured against.
    Draw();
    std::vector<std::uint8_t> before = Draw().rgb;
    EXPECT_EQ(Stats().renderersRead, 0u);
    EXPECT_EQ(Stats().labelsRead, 0u);
    for (const auto& [name, change] : changes) {
        change();
        const std::vector<std::uint8_t> after = Draw().rgb;
        // Summed, because a change may concern just the cubes or just the labels. It is taken
        // before the next Draw overwrites the counters.
        const std::size_t read = Stats().renderersRead + Stats().labelsRead;
        EXPECT_GT(read, 0u) << name;
        // (Compared as booleans: a frame's bytes are too many to print.)
        EXPECT_TRUE(after != before) << name << ": the change shows";
        // Catches stale data that a change left behind: what was kept and patched has to give the
        // same bytes as a renderer that starts with nothing.
        EXPECT_TRUE(after == fromScratch()) << name << ": drawn as from scratch";
        EXPECT_TRUE(Draw().rgb == after) << name;
        EXPECT_EQ(Stats().renderersRead, 0u) << name << ": still again";
        EXPECT_EQ(Stats().labelsRead, 0u) << name << ": still again";
        before = after;
    }
}

// Each host counts the changes to what it draws: a change in one host leaves
// the renderer of another host reading nothing, save a change of an asset
// that belongs to no host, which every host's renderer looks at again.
TEST_F(SceneRendererTest, AChangeInOneHostLeavesAnotherHostsRendererStill) {
    AddCamera(host::ProjectionType::Orthographic);
    host::SceneObject& here = AddCube({0.0f, 0.0f, 0.0f}, {0.9f, 0.1f, 0.1f, 1.0f});
    host::SceneObject& hereLabel = host_->CreateObject("Label", &here);
    hereLabel.GetTransform().SetLocalPosition({0.0f, 0.0f, -0.51f});
    hereLabel.AddComponent<host::TextLabel>("1").SetFontSize(0.5f);

    testing_support::TempDir dir;
    platform::gl::FontAtlas(NC_DEFAULT_FONT).Save(dir / "font.atlas");
    // Declared before the host that uses it, so it outlives that host. Both renderers draw into
    // the same window, which is why this test compares counters and no pixels.
    platform::gl::SceneRenderer otherRenderer(platform::gl::GlslDialect::Desktop330, NC_DEFAULT_FONT,
                                              dir / "font.atlas");
    host::Host other(testing_support::QuietOptions());
    other.Input().GetScreen().SetSize(kSize, kSize);
    other.SetRenderer(&otherRenderer);
    host::SceneObject& eye = other.CreateObject("Camera");
    eye.SetTag(host::kMainCameraTag);
    eye.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
    eye.AddComponent<host::Camera>().SetOrthographicSize(2.0f);
    auto hosted = [&](Color color) -> host::Material& {
        // Coloured once it is the host's (before, every host would hear it).
        host::Material& material = other.Assets().Add("Materials/Cube", std::make_unique<host::Material>());
        material.SetColor(color);
        return material;
    };
    auto addCube = [&](Vec3 at) -> host::SceneObject& {
        host::SceneObject& o = other.CreateObject("Cube");
        o.GetTransform().SetPosition(at);
        // The same mesh_ is shown in both hosts, which the last step of the test depends on.
        o.AddComponent<host::MeshHolder>(mesh_.get());
        o.AddComponent<host::MeshRenderer>(&hosted({0.1f, 0.9f, 0.1f, 1.0f}));
        return o;
    };
    host::SceneObject& cube = addCube({0.0f, 0.0f, 0.0f});
    // This copy belongs to a holder in the other host, so deforming it concerns that host alone,
    // unlike a change to mesh_.
    host::Mesh& own = cube.GetComponent<host::MeshHolder>()->GetMesh();
    std::vector<Vec3> wide = own.Vertices();
    for (Vec3& v : wide) v.x *= 1.5f;
    host::SceneObject& labelled = other.CreateObject("Label", &cube);
    labelled.GetTransform().SetLocalPosition({0.0f, 0.0f, -0.51f});
    auto& label = labelled.AddComponent<host::TextLabel>("2");
    auto& group = cube.AddComponent<host::CanvasGroup>();
    host::SceneObject* added = nullptr;
    // The counterpart of Draw for the other host: one frame, and how many renderers and labels its
    // renderer had to read for it.
    auto drawOther = [&] {
        other.RunFrame(1.0f / 60.0f);
        return otherRenderer.LastFrameStats().renderersRead + otherRenderer.LastFrameStats().labelsRead;
    };

    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"a material's colour", [&] { cube.GetComponent<host::MeshRenderer>()->SharedMaterial()->SetColor({0.9f, 0.9f, 0.1f, 1.0f}); }},
        {"a renderer's material", [&] { cube.GetComponent<host::MeshRenderer>()->SetSharedMaterial(&hosted({0.1f, 0.1f, 0.9f, 1.0f})); }},
        {"a jelly deforming", [&] { own.SetVertices(wide); }},
        {"a cube added", [&] { added = &addCube({1.0f, 1.0f, 0.0f}); }},
        {"a cube destroyed", [&] { other.DestroyImmediate(*added); }},
        {"a label's text", [&] { label.SetText("42"); }},
        {"a canvas group's opacity", [&] { group.SetAlpha(0.5f); }},
        {"a canvas with a widget added",
         [&] {
             host::SceneObject& hud = other.CreateObject("Hud");
             hud.AddComponent<host::Canvas>();
             host::SceneObject& widget = other.CreateObject("Widget", &hud);
             widget.AddComponent<host::RectTransform>();
             widget.AddComponent<host::Image>();
         }},
    };
    // Both renderers read their whole scene once here, so that what is counted later comes from
    // the changes.
    Draw();
    drawOther();
    for (const auto& [name, change] : changes) {
        change();
        // Checked first to show that the change was noticed at all; without it, the zeros for the
        // first host would prove little.
        EXPECT_GT(drawOther(), 0u) << name << ": its own host's renderer reads it";
        Draw();
        EXPECT_EQ(Stats().renderersRead, 0u) << name;
        EXPECT_EQ(Stats().labelsRead, 0u) << name;
    }
    // A mesh made in code and given to no host is seen by every host.
    mesh_->SetIndices({});
    EXPECT_GT(drawOther(), 0u);
    Draw();
    EXPECT_GT(Stats().renderersRead, 0u) << "a change of an asset of no host";
    other.SetRenderer(nullptr);
}

// See-through cubes are drawn over the opaque ones, farthest first, and
// follow their colour when it turns opaque.
TEST_F(SceneRendererTest, ACubeTurningSeeThroughIsBlendedAndBackOpaqueIsNot) {
    AddCamera(host::ProjectionType::Orthographic);
    AddCube({0.0f, 0.0f, 2.0f}, {0.1f, 0.1f, 0.9f, 1.0f}, 2.0f);
    host::SceneObject& front = AddCube({0.0f, 0.0f, 0.0f}, {0.9f, 0.1f, 0.1f, 1.0f}, 0.8f);
    // Stays valid throughout, since the fixture owns the material and the renderer merely points
    // at it.
    host::Material& material = *front.GetComponent<host::MeshRenderer>()->SharedMaterial();
    EXPECT_TRUE(Dominant(Pixel(Draw(), kSize / 2, kSize / 2), 0));
    material.SetColor({0.9f, 0.1f, 0.1f, 0.5f});
    // At opacity 0.5, red and blue each come to 0.5 * 0.9 + 0.5 * 0.1 = 0.5 before shading. The
    // limits are set lower because the light darkens the faces.
    const Color blended = Pixel(Draw(), kSize / 2, kSize / 2);
    EXPECT_GT(blended.r, 0.2f);
    EXPECT_GT(blended.b, 0.1f) << "the blue one shows through";
    EXPECT_EQ(Stats().drawCalls, 2) << "the opaque run and the see-through one";
    material.SetColor({0.9f, 0.1f, 0.1f, 1.0f});
    EXPECT_TRUE(Dominant(Pixel(Draw(), kSize / 2, kSize / 2), 0));
    EXPECT_EQ(Stats().drawCalls, 1);
}

TEST_F(SceneRendererTest, ACanvasGroupsOpacityBlendsItsWidgetsOverTheWorld) {
    AddCamera(host::ProjectionType::Orthographic);
    host::SceneObject& canvas = host_->CreateObject("Overlay");
    canvas.AddComponent<host::Canvas>();
    host::SceneObject& panel = host_->CreateObject("Panel", &canvas);
    // Fills the canvas, so pixel (10, 10) near the corner is covered by the panel.
    panel.AddComponent<host::RectTransform>().Stretch();
    panel.AddComponent<host::Image>().SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    auto& group = panel.AddComponent<host::CanvasGroup>();
    group.SetAlpha(0.5f);
    // Nothing stands in the world, so white at half opacity over the black background gives 0.5.
    // The tolerance of 0.02 is about five steps of an 8-bit channel.
    EXPECT_NEAR(Pixel(Draw(), 10, 10).g, 0.5f, 0.02f);
    group.SetAlpha(0.0f);
    EXPECT_LT(Pixel(Draw(), 10, 10).g, 0.02f);
    // With no cubes or labels in the scene, a draw call could come from the panel alone.
    EXPECT_EQ(Stats().drawCalls, 0) << "a clear widget costs nothing";
}

// Phones and browsers compile the same shader bodies as GLSL ES 3.00; a
// desktop driver with ES 3 compatibility does too.
TEST_F(SceneRendererTest, TheShadersBuildAndDrawAsGlslEs300Too) {
    if (!epoxy_has_gl_extension("GL_ARB_ES3_compatibility")) GTEST_SKIP() << "the driver takes no GLSL ES";
    platform::gl::SceneRenderer es(platform::gl::GlslDialect::Es300, NC_DEFAULT_FONT);
    host_->SetRenderer(&es);
    AddCamera(host::ProjectionType::Orthographic);
    host::SceneObject& cube = AddCube({0.0f, 0.0f, 0.0f}, {0.9f, 0.1f, 0.1f, 1.0f});
    host::SceneObject& label = host_->CreateObject("Label", &cube);
    label.GetTransform().SetLocalPosition({0.0f, 0.0f, -0.51f});
    label.AddComponent<host::TextLabel>("88").SetFontSize(0.3f);
    const CapturedFrame frame = Draw();
    // The host outlives this test's body but es doesn't, so the fixture's renderer has to be put
    // back before es is destroyed.
    host_->SetRenderer(&*renderer_);
    // 11 pixels below the middle is inside the cube's half side of 15 and clear of the text, which
    // at size 0.3 is about 9 pixels high around the middle.
    EXPECT_TRUE(Dominant(Pixel(frame, kSize / 2, kSize / 2 + 11), 0)) << "the cube, below its label";
    EXPECT_EQ(es.LastFrameStats().drawCalls, 2) << "the cube and its label";
}

TEST_F(SceneRendererTest, AScreenshotIsTheFrameAsAPngFromTheTop) {
    AddCamera(host::ProjectionType::Orthographic);
    AddCube({0.0f, 1.5f, 0.0f}, {0.9f, 0.1f, 0.1f, 1.0f});  // near the top of the picture
    const CapturedFrame frame = Draw();
    testing_support::TempDir dir;
    platform::gl::SavePng(frame, dir / "frame.png");
    int w = 0, h = 0, n = 0;
    // The final 3 asks for three channels whatever the file holds, so the bytes line up with those
    // of the captured frame.
    unsigned char* png = stbi_load((dir / "frame.png").c_str(), &w, &h, &n, 3);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, kSize);
    EXPECT_EQ(h, kSize);
    EXPECT_TRUE(std::equal(frame.rgb.begin(), frame.rgb.end(), png));
    stbi_image_free(png);
    // The cube reaches from y = 1 to 2, which is rows 0 to 30, and row 15 is its middle. In a
    // picture stored upside down this pixel would be background.
    EXPECT_TRUE(Dominant(Pixel(frame, kSize / 2, kSize / 8), 0)) << "row 0 is the top";
    // Folders that don't exist aren't created: the save fails with an exception and not silently.
    EXPECT_THROW(platform::gl::SavePng(frame, dir / "no/such/folder.png"), std::runtime_error);
}

}  // namespace
