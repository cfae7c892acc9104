// JellyMesh and OldJellyMesh on real objects, stepped by the host's physics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "game/jelly/jelly_mesh.h"
#include "game/jelly/old_jelly_mesh.h"
#include "host/host.h"
#include "host/render/mesh_holder.h"
#include "host/render/mesh_renderer.h"
#include "support/quiet_host.h"

namespace {

using host::Vec3;
using NumberCubes::JellyMesh;
using NumberCubes::OldJellyMesh;

class JellyMeshTest : public ::testing::Test {
protected:
    JellyMeshTest() : h(testing_support::QuietOptions()) {
        cube = &h.Assets().Add("Cube", host::MakeUnitCubeMesh());
        step = h.Time().FixedDeltaTime();
    }

    // A unit cube showing the shared cube mesh, with a jelly component.
    template <class Jelly>
    Jelly& MakeJellyCube(Vec3 position = Vec3(0.0f), host::Mesh* mesh = nullptr) {
        host::SceneObject& o = h.CreateObject("cube");
        o.GetTransform().SetPosition(position);
        o.AddComponent<host::MeshHolder>(mesh ? mesh : cube);
        o.AddComponent<host::MeshRenderer>();
        return o.AddComponent<Jelly>();
    }

    static const std::vector<Vec3>& Shown(const host::Component& c) {
        return c.GetComponent<host::MeshHolder>()->SharedMesh()->Vertices();
    }

    // One frame that pays for exactly one physics step (components get
    // physics steps from the frame after the one they start in).
    void Step() { h.RunFrame(step); }

    host::Host h;
    host::Mesh* cube = nullptr;
    float step = 0.0f;
};

TEST_F(JellyMeshTest, ObjectAtRestKeepsItsShape) {
    JellyMesh& jelly = MakeJellyCube<JellyMesh>(Vec3(3, 2, 0));
    for (int i = 0; i < 20; ++i) Step();
    const std::vector<Vec3>& shown = Shown(jelly);
    ASSERT_EQ(shown.size(), cube->VertexCount());
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_NEAR(glm::distance(shown[i], cube->Vertices()[i]), 0.0f, 1e-5);
    EXPECT_TRUE(jelly.GetComponent<host::MeshHolder>()->HasOwnMesh());
}

// A jelly that has settled shows its rest shape exactly and costs a physics
// step nothing; whatever changes its cube's world pose (a move, the squash
// and stretch of an eat, a turn, a move of what it hangs under, a move while
// it was disabled) sets it wobbling again, and it settles again after.
TEST_F(JellyMeshTest, ARestingJellyWakesWhenItsPoseChanges) {
    struct Case {
        const char* change;
        std::function<void(host::SceneObject& cube, host::SceneObject& holder)> apply;
    };
    const Case cases[] = {
        {"moved", [](host::SceneObject& cube, host::SceneObject&) { cube.GetTransform().SetPosition(Vec3(4, 2, 0)); }},
        {"stretched as it eats",
         [](host::SceneObject& cube, host::SceneObject&) { cube.GetTransform().SetLocalScale(Vec3(2, 1, 1)); }},
        {"turned",
         [](host::SceneObject& cube, host::SceneObject&) { cube.GetTransform().SetLocalEulerAngles(Vec3(0, 0, 40)); }},
        {"its holder moved",
         [](host::SceneObject&, host::SceneObject& holder) { holder.GetTransform().SetPosition(Vec3(0, -3, 0)); }},
        {"moved while disabled",
         [](host::SceneObject& cube, host::SceneObject&) {
             JellyMesh& jelly = *cube.GetComponent<JellyMesh>();
             jelly.SetEnabled(false);
             cube.GetTransform().SetPosition(Vec3(-2, 0, 0));
             jelly.SetEnabled(true);
         }},
    };
    auto stepping = [&](const JellyMesh& jelly) {
        const auto list = h.Frame().PhysicsStepping().ToVector();
        return std::find(list.begin(), list.end(), &jelly) != list.end();
    };
    auto settle = [&](JellyMesh& jelly) {
        for (int i = 0; i < 500 && !jelly.AtRest(); ++i) Step();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        host::SceneObject& holder = h.CreateObject("holder");
        JellyMesh& jelly = MakeJellyCube<JellyMesh>(Vec3(1, 1, 0));
        host::SceneObject& cubeObject = jelly.GetSceneObject();
        cubeObject.GetTransform().SetParent(&holder.GetTransform());
        settle(jelly);
        ASSERT_TRUE(jelly.AtRest());
        EXPECT_FALSE(stepping(jelly));
        EXPECT_EQ(Shown(jelly), cube->Vertices()) << "at rest: exactly the rest shape";

        c.apply(cubeObject, holder);
        EXPECT_FALSE(jelly.AtRest());
        EXPECT_TRUE(stepping(jelly));
        Step();
        EXPECT_NE(Shown(jelly), cube->Vertices()) << "it lags behind its new pose";

        settle(jelly);
        EXPECT_TRUE(jelly.AtRest());
        EXPECT_FALSE(stepping(jelly));
        EXPECT_EQ(Shown(jelly), cube->Vertices());
        for (const JellyMesh::JellyVertex& p : jelly.JellyVertices()) {
            EXPECT_EQ(p.Position(), cubeObject.GetTransform().TransformPoint(p.OriginalVertexPosition()));
            EXPECT_EQ(p.Velocity(), Vec3(0.0f));
        }
        h.DestroyImmediate(holder);
    }
}

// A jelly at rest shows its rest shape to the bit, so the renderer draws it
// as the shared mesh; moved, it shows a shape of its own until it has
// settled, and then the rest shape exactly again.
TEST_F(JellyMeshTest, AJellyAtRestShowsTheSharedShapeExactlyAndOnlyAWobblingOneDiffers) {
    // A pose whose round trip to world space and back rounds.
    host::SceneObject& o = h.CreateObject("cube");
    o.GetTransform().SetPosition(Vec3(3.3f, 2.7f, 0.0f));
    o.GetTransform().SetEulerAngles({0.0f, 0.0f, 30.0f});
    o.GetTransform().SetLocalScale({1.1f, 0.9f, 1.0f});
    o.AddComponent<host::MeshHolder>(cube);
    o.AddComponent<host::MeshRenderer>();
    JellyMesh& jelly = o.AddComponent<JellyMesh>();
    for (int i = 0; i < 3; ++i) Step();
    const host::Mesh& own = *jelly.GetComponent<host::MeshHolder>()->SharedMesh();
    EXPECT_EQ(own.SameDataAs(), cube);
    EXPECT_EQ(own.Vertices(), cube->Vertices());

    jelly.GetTransform().SetPosition(Vec3(5.3f, 2.7f, 0.0f));
    Step();
    EXPECT_EQ(own.SameDataAs(), nullptr) << "wobbling";
    int steps = 1;
    while (own.SameDataAs() == nullptr && steps < 2000) {
        Step();
        ++steps;
    }
    EXPECT_EQ(own.SameDataAs(), cube) << "settled after " << steps << " steps";
    EXPECT_EQ(own.Vertices(), cube->Vertices());
    EXPECT_GT(steps, 10) << "it wobbles first";
    for (const auto& particle : jelly.JellyVertices()) EXPECT_EQ(particle.Velocity(), Vec3(0.0f));
}

TEST_F(JellyMeshTest, MovedCubeLagsByHeightAndSwingsBack) {
    JellyMesh& jelly = MakeJellyCube<JellyMesh>();
    Step();
    jelly.GetTransform().SetPosition(Vec3(1, 0, 0));

    // Default settings: damping 0.35 at the bottom (y = -0.5), 0.75 at the top.
    struct Expect {
        float bottom, top;
    };
    for (const Expect e : {Expect{-0.65f, -0.25f}, Expect{-0.3f, 0.5f}}) {
        Step();
        const std::vector<Vec3>& shown = Shown(jelly);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const Vec3 rest = cube->Vertices()[i];
            EXPECT_NEAR(shown[i].x - rest.x, rest.y < 0 ? e.bottom : e.top, 1e-5) << "vertex " << i;
            EXPECT_NEAR(shown[i].y, rest.y, 1e-6);
        }
    }
    // The shared asset is never deformed.
    EXPECT_EQ(cube->Vertices(), host::MakeUnitCubeMesh()->Vertices());
}

TEST_F(JellyMeshTest, SettingsOutsideTheRangeActAsItsEnds) {
    JellyMesh& wild = MakeJellyCube<JellyMesh>();
    wild.jellyness = 7.0f;
    wild.elasticity = -3.0f;
    JellyMesh& ends = MakeJellyCube<JellyMesh>();
    ends.jellyness = 1.0f;
    ends.elasticity = 0.0f;
    Step();
    for (JellyMesh* j : {&wild, &ends}) j->GetTransform().SetPosition(Vec3(0, 1, 0));
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(Shown(wild), Shown(ends));
    EXPECT_NE(Shown(wild), cube->Vertices());
}

TEST_F(JellyMeshTest, FlatMeshAndFlattenedObjectStayFinite) {
    auto quad = std::make_unique<host::Mesh>();
    const std::vector<Vec3> corners{{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
    quad->SetVertices(corners);
    JellyMesh& flat = MakeJellyCube<JellyMesh>(Vec3(0.0f), &h.Assets().Add("Quad", std::move(quad)));
    JellyMesh& squashed = MakeJellyCube<JellyMesh>();
    Step();
    flat.GetTransform().SetPosition(Vec3(1, 0, 0));
    squashed.GetTransform().SetLocalScale(Vec3(0, 1, 1));
    Step();
    Step();
    // A flat box counts as the firm bottom everywhere: damping 0.35, so two
    // steps after the jump the offset is -0.3.
    EXPECT_NEAR(Shown(flat)[0].x - corners[0].x, -0.3f, 1e-5);
    for (int i = 0; i < 5; ++i) Step();
    for (const JellyMesh* j : {&flat, &squashed})
        for (const Vec3& v : Shown(*j)) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
}

TEST_F(JellyMeshTest, MissingRendererIsReportedNotFatal) {
    auto capture = h.Log().StartCapture();
    host::SceneObject& o = h.CreateObject("bare");
    o.AddComponent<JellyMesh>();
    o.AddComponent<OldJellyMesh>();
    Step();
    EXPECT_TRUE(capture->Contains(host::LogLevel::Error, "JellyMesh: needs a MeshHolder and a MeshRenderer on bare"));
    EXPECT_TRUE(capture->Contains(host::LogLevel::Error,
                                  "OldJellyMesh: needs a MeshHolder with a mesh and a MeshRenderer on bare"));
}

TEST_F(JellyMeshTest, OldJellyBlendsFromFirmBottomToLooseTop) {
    OldJellyMesh& jelly = MakeJellyCube<OldJellyMesh>();
    Step();  // starts: builds the particles at the rest pose
    ASSERT_EQ(jelly.jv.size(), cube->VertexCount());
    EXPECT_EQ(jelly.OriginalMesh.Get(), cube);
    EXPECT_EQ(jelly.GetComponent<host::MeshHolder>()->SharedMesh(), jelly.MeshClone.Get());

    jelly.GetTransform().SetPosition(Vec3(1, 0, 0));
    Step();
    // Particle: force 1, velocity 0.75, so it lags 0.25 behind; blended by
    // the height fraction (0 at the bottom, 1 at the top, Intensity 1).
    const std::vector<Vec3>& shown = Shown(jelly);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Vec3 rest = cube->Vertices()[i];
        EXPECT_NEAR(shown[i].x - rest.x, rest.y < 0 ? 0.0f : -0.25f, 1e-5) << "vertex " << i;
    }
    EXPECT_EQ(cube->Vertices(), host::MakeUnitCubeMesh()->Vertices());
}

TEST_F(JellyMeshTest, OldJellyWithNoIntensityShowsTheRestShape) {
    OldJellyMesh& jelly = MakeJellyCube<OldJellyMesh>();
    jelly.Intensity = 0.0f;
    Step();
    for (Vec3 p : {Vec3(1, 0, 0), Vec3(1, 3, 0), Vec3(-2, 0, 1)}) {
        jelly.GetTransform().SetPosition(p);
        Step();
        EXPECT_EQ(Shown(jelly), cube->Vertices());
    }
}

}  // namespace
