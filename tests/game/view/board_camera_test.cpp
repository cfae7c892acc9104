// The board camera keeps the whole board on screens of any shape, from
// either kind of camera, leaning or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "game/view/board_camera.h"
#include "host/render/camera.h"
#include "host/render/mesh_holder.h"
#include "host/render/mesh_renderer.h"
#include "support/quiet_host.h"

namespace {

using host::Vec3;

// Every case gets a host of its own and runs a single frame, in which the camera places itself.
// Known world points are then projected back to pixels, so the framing is judged by its result on
// screen.
TEST(BoardCamera, TheWholeBoardFitsTheScreenSnuglyWhateverItsShape) {
    struct Case {
        int width, height;
        host::ProjectionType projection;
        float tilt;
    };
    const Case cases[] = {
        {540, 960, host::ProjectionType::Perspective, 16.0f},  {540, 960, host::ProjectionType::Orthographic, 0.0f},
        {1280, 720, host::ProjectionType::Perspective, 0.0f},  {1280, 720, host::ProjectionType::Orthographic, 16.0f},
        {800, 800, host::ProjectionType::Perspective, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " tilt " + std::to_string(c.tilt));
        host::Host host(testing_support::QuietOptions());
        host.Input().GetScreen().SetSize(c.width, c.height);
        auto mesh = host::MakeUnitCubeMesh();
        // A ring of walls around a 7 x 4 board, off the origin.
        for (int x = 2; x <= 10; ++x)
            for (int y = -3; y <= 2; ++y) {
                // Skips the inner cells: of 9 x 6 = 54 positions the 7 x 4 = 28 inside stay empty,
                // which leaves 26 walls.
                if (x != 2 && x != 10 && y != -3 && y != 2) continue;
                host::SceneObject& wall = host.CreateObject("Wall");
                wall.SetTag("Wall");
                wall.GetTransform().SetPosition(Vec3(static_cast<float>(x), static_cast<float>(y), 0.0f));
                wall.AddComponent<host::MeshHolder>(mesh.get());
                wall.AddComponent<host::MeshRenderer>();
            }
        host::SceneObject& eye = host.CreateObject("Camera");
        eye.SetTag(host::kMainCameraTag);
        host::Camera& camera = eye.AddComponent<host::Camera>();
        camera.SetProjection(c.projection);
        camera.SetFieldOfView(30.0f);
        eye.AddComponent<NumberCubes::BoardCamera>("Wall", 0.5f, c.tilt);
        host.RunFrame(1.0f / 60.0f);

        // Every corner of the board's box on screen, and the padded box
        // reaching an edge of it.
        float reach = 0.0f;
        for (int corner = 0; corner < 8; ++corner) {
            // The walls are unit cubes on whole-number positions, so the box reaches half a unit
            // past their centres. The three bits of the index pick a side on each axis: corner 5,
            // binary 101, is (10.5, -3.5, 0.5).
            const Vec3 p(corner & 1 ? 10.5f : 1.5f, corner & 2 ? 2.5f : -3.5f, corner & 4 ? 0.5f : -0.5f);
            const Vec3 s = camera.WorldToScreenPoint(p);
            // A point behind a perspective camera can still project to plausible pixels, so the
            // depth is checked too.
            EXPECT_GT(s.z, camera.NearClip());
            EXPECT_TRUE(s.x >= 0.0f && s.x <= static_cast<float>(c.width)) << s.x;
            EXPECT_TRUE(s.y >= 0.0f && s.y <= static_cast<float>(c.height)) << s.y;
            // Maps pixels to -1..1 with 0 in the middle and keeps the greatest distance from it on
            // either axis: x = 54 on a 540 wide screen gives -0.8, a reach of 0.8.
            reach = std::max({reach, std::abs(s.x / static_cast<float>(c.width) * 2.0f - 1.0f),
                              std::abs(s.y / static_cast<float>(c.height) * 2.0f - 1.0f)});
        }
        // Without this lower bound a camera standing much too far away would pass, since the
        // corners would still be on screen.
        EXPECT_GT(reach, 0.8f) << "the board fills the screen's narrower way";
        // The board's centre in the middle of the screen (to within the lean).
        const Vec3 centre = camera.WorldToScreenPoint(Vec3(6.0f, -0.5f, 0.0f));
        EXPECT_NEAR(centre.x, static_cast<float>(c.width) * 0.5f, 1.0f);
        EXPECT_NEAR(centre.y, static_cast<float>(c.height) * 0.5f, static_cast<float>(c.height) * 0.05f);
    }
}

// No object carries the Wall tag, so there is no box to frame, and the position set by hand has to
// come through the frame exactly.
TEST(BoardCamera, WithoutTaggedObjectsTheCameraStaysWhereItIs) {
    host::Host host(testing_support::QuietOptions());
    host::SceneObject& eye = host.CreateObject("Camera");
    eye.GetTransform().SetPosition(Vec3(1.0f, 2.0f, -7.0f));
    eye.AddComponent<host::Camera>();
    eye.AddComponent<NumberCubes::BoardCamera>("Wall", 0.5f, 10.0f);
    host.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(eye.GetTransform().Position(), Vec3(1.0f, 2.0f, -7.0f));
}

// The camera keeps framing the board as its walls come, go, move or hide,
// as the screen changes shape, and when something else moves the camera: it
// stands where a camera framing the board from scratch stands.
TEST(BoardCamera, FollowsABoardWhoseWallsChange) {
    host::Host host(testing_support::QuietOptions());
    host.Input().GetScreen().SetSize(540, 960);
    auto mesh = host::MakeUnitCubeMesh();
    std::vector<host::SceneObject*> walls;
    // The cases below pick walls by their place in the list: back() is the newest, front() and
    // walls[1] are the first two, at (0, 0) and (0, 4).
    auto addWall = [&](float x, float y) {
        host::SceneObject& wall = host.CreateObject("Wall");
        wall.SetTag("Wall");
        wall.GetTransform().SetPosition(Vec3(x, y, 0.0f));
        wall.AddComponent<host::MeshHolder>(mesh.get());
        wall.AddComponent<host::MeshRenderer>();
        walls.push_back(&wall);
        return &wall;
    };
    for (int x = 0; x < 5; ++x) {
        addWall(static_cast<float>(x), 0.0f);
        addWall(static_cast<float>(x), 4.0f);
    }
    auto makeCamera = [&](const char* name) -> host::SceneObject& {
        host::SceneObject& eye = host.CreateObject(name);
        eye.AddComponent<host::Camera>().SetFieldOfView(30.0f);
        eye.AddComponent<NumberCubes::BoardCamera>("Wall", 0.5f, 16.0f);
        return eye;
    };
    host::SceneObject& eye = makeCamera("Camera");
    host.RunFrame(1.0f / 60.0f);

    struct Case {
        const char* change;
        std::function<void()> apply;
    };
    // The order matters, as the changes pile up on one host. The first five follow a single wall:
    // added at (12, 2), moved to (-9, 1), hidden, shown and destroyed.
    const Case cases[] = {
        {"a wall farther out", [&] { addWall(12.0f, 2.0f); }},
        {"a wall moved", [&] { walls.back()->GetTransform().SetPosition(Vec3(-9.0f, 1.0f, 0.0f)); }},
        {"a wall hidden", [&] { walls.back()->SetActive(false); }},
        {"a wall shown again", [&] { walls.back()->SetActive(true); }},
        {"a wall destroyed", [&] {
             // The pointer leaves the list with its object, so that back() does not hand a
             // destroyed wall to a later case.
             host.Destroy(*walls.back());
             walls.pop_back();
         }},
        {"a wall untagged", [&] { walls.front()->SetTag("Untagged"); }},
        {"a wall's parent moved", [&] {
             host::SceneObject& holder = host.CreateObject("holder");
             walls[1]->GetTransform().SetParent(&holder.GetTransform());
             // This frame lets the camera take in the wall under its new parent. What the checked
             // frame then has to notice is the parent's move alone, with the wall's own local
             // position untouched.
             host.RunFrame(1.0f / 60.0f);
             holder.GetTransform().SetPosition(Vec3(0.0f, 7.0f, 0.0f));
         }},
        {"a wider screen", [&] { host.Input().GetScreen().SetSize(1280, 720); }},
        {"the camera moved by something else", [&] { eye.GetTransform().SetPosition(Vec3(50.0f, 0.0f, 0.0f)); }},
        {"the camera made orthographic", [&] {
             eye.GetComponent<host::Camera>()->SetProjection(host::ProjectionType::Orthographic);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        host.RunFrame(1.0f / 60.0f);
        host::SceneObject& fresh = makeCamera("Fresh camera");
        // The last case changes the projection of the followed camera, and the two can only be
        // compared when both use the same one.
        fresh.GetComponent<host::Camera>()->SetProjection(eye.GetComponent<host::Camera>()->Projection());
        // The new camera frames the board in this frame. The old one runs in it as well, so both
        // are compared after seeing the same scene.
        host.RunFrame(1.0f / 60.0f);
        const Vec3 expected = fresh.GetTransform().Position(), actual = eye.GetTransform().Position();
        EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-4f)
            << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
            << expected.y << ", " << expected.z << ")";
        EXPECT_EQ(eye.GetComponent<host::Camera>()->OrthographicSize(),
                  fresh.GetComponent<host::Camera>()->OrthographicSize());
        // Removed at once, so that no fresh camera from an earlier case is around when the next
        // change is applied.
        host.DestroyImmediate(fresh);
    }
}

}  // namespace
