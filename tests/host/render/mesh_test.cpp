/*
 * Checks how mesh data is shared, copied and changed, and what holders and renderers make of it.
 * The fixture puts one unit cube among the assets of a quiet host, and its helper builds objects
 * that show a given mesh. The tests then edit either the shared cube or the copy a holder makes on
 * demand, and read the result back as bounds, version and the link between copy and original.
 * Every test has its own host and cube, so changing the shared cube in one does not reach the
 * others.
 */
#include <gtest/gtest.h>

#include "support/quiet_host.h"
#include "host/host.h"
#include "host/render/material.h"
#include "host/render/mesh.h"
#include "host/render/mesh_holder.h"
#include "host/render/mesh_renderer.h"

namespace {

using host::Vec3;

class MeshTest : public ::testing::Test {
protected:
    MeshTest() : host_(Quiet()), cube_(host_.Assets().Add("Cube", host::MakeUnitCubeMesh())) {}
    static host::HostOptions Quiet() { return testing_support::QuietOptions(); }
    // The holder is given the address of the mesh, so two objects built from the same mesh share
    // it until one of them asks for its own copy.
    host::SceneObject& Shows(const std::string& name, host::Mesh& mesh) {
        host::SceneObject& o = host_.CreateObject(name);
        o.AddComponent<host::MeshHolder>(&mesh);
        o.AddComponent<host::MeshRenderer>();
        return o;
    }
    // Must stay declared before cube_: members are initialised in this order, and cube_ refers to
    // an asset that host_ owns.
    host::Host host_;
    host::Mesh& cube_;
};

TEST_F(MeshTest, ThePerObjectCopyLeavesTheSharedMeshUntouched) {
    host::SceneObject& a = Shows("A", cube_);
    host::SceneObject& b = Shows("B", cube_);
    auto* holderA = a.GetComponent<host::MeshHolder>();
    // A copy of the vector, not a reference, which would follow any change to the cube and make
    // the comparison below pass regardless.
    const std::vector<Vec3> original = cube_.Vertices();

    // The first GetMesh call copies the shared mesh and makes the holder show the copy. Merely
    // reading through SharedMesh makes none.
    host::Mesh& own = holderA->GetMesh();
    EXPECT_NE(&own, &cube_);
    EXPECT_EQ(&holderA->GetMesh(), &own);  // made once
    EXPECT_EQ(holderA->SharedMesh(), &own);  // and shown from now on
    std::vector<Vec3> stretched = own.Vertices();
    for (Vec3& v : stretched) v *= 3.0f;
    own.SetVertices(stretched);

    EXPECT_EQ(cube_.Vertices(), original);
    EXPECT_EQ(cube_.GetBounds().extents, Vec3(0.5f));
    EXPECT_EQ(b.GetComponent<host::MeshHolder>()->SharedMesh(), &cube_);
    // Corners at 0.5 times 3 lie at 1.5. SetVertices has updated the bounds by itself, and the
    // renderer of A reports them too.
    EXPECT_EQ(own.GetBounds().extents, Vec3(1.5f));
    EXPECT_EQ(a.GetComponent<host::MeshRenderer>()->WorldBounds().extents, Vec3(1.5f));
    EXPECT_EQ(b.GetComponent<host::MeshRenderer>()->WorldBounds().extents, Vec3(0.5f));

    // The copy goes with its holder.
    host::Ref<host::Mesh> copy(&own);
    // Ends the life of the copy, so own must not be used from here on. The Ref turns false
    // instead.
    host_.DestroyImmediate(a);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(cube_.IsAlive());
}

TEST_F(MeshTest, TheUnitCubeHasFlatOutwardFacesAndUnitBounds) {
    // Six faces with four corners each make 24: a corner cannot be shared between faces because
    // each face needs its own normal there. Two triangles per face give 6 * 2 * 3 = 36 indices.
    EXPECT_EQ(cube_.VertexCount(), 24u);
    ASSERT_EQ(cube_.Indices().size(), 36u);
    EXPECT_EQ(cube_.GetBounds(), (host::Bounds{Vec3(0.0f), Vec3(0.5f)}));
    const auto& v = cube_.Vertices();
    const auto& n = cube_.Normals();
    for (std::size_t t = 0; t < 36; t += 3) {
        const auto a = cube_.Indices()[t], b = cube_.Indices()[t + 1], c = cube_.Indices()[t + 2];
        const Vec3 face = glm::cross(v[b] - v[a], v[c] - v[a]);
        EXPECT_GT(glm::dot(face, n[a]), 0.0f) << "triangle " << t / 3 << " winds clockwise";
        // The cube is centred on the origin, so the position of a corner also points outwards and
        // can test the normal.
        EXPECT_GT(glm::dot(v[a], n[a]), 0.0f) << "normal of triangle " << t / 3 << " points inwards";
        EXPECT_EQ(n[a], n[b]);
        EXPECT_EQ(n[a], n[c]);
    }
}

TEST_F(MeshTest, RendererBoundsFollowTheTransformAndTheMaterialIsShared) {
    host::SceneObject& o = Shows("Box", cube_);
    o.GetTransform().SetPosition({3, 4, 5});
    o.GetTransform().SetLocalScale({2, 1, 1});
    auto* renderer = o.GetComponent<host::MeshRenderer>();
    // Half sizes: 0.5 times the scale of 2 gives 1 along x, and 0.5 stays along y and z.
    EXPECT_EQ(renderer->WorldBounds(), (host::Bounds{{3, 4, 5}, {1, 0.5f, 0.5f}}));
    o.GetTransform().SetEulerAngles({0, 0, 90});  // the long side now stands upright
    const host::Bounds turned = renderer->WorldBounds();
    EXPECT_NEAR(turned.extents.x, 0.5f, 1e-5f);
    EXPECT_NEAR(turned.extents.y, 1.0f, 1e-5f);

    auto& material = host_.Assets().Add("Red", std::make_unique<host::Material>());
    material.SetColor({1, 0, 0, 1});
    renderer->SetSharedMaterial(&material);
    Shows("Other", cube_).GetComponent<host::MeshRenderer>()->SetSharedMaterial(&material);
    // Changed after both renderers were given the material, so the new colour shows that they
    // refer to it and hold no copy.
    material.SetColor({0, 1, 0, 1});
    EXPECT_EQ(renderer->SharedMaterial()->GetColor(), host::Color(0, 1, 0, 1));
    EXPECT_FALSE(material.HasTexture());

    // No mesh: an empty box where the object is.
    host::SceneObject& bare = host_.CreateObject("Bare");
    bare.GetTransform().SetPosition({1, 1, 1});
    EXPECT_EQ(bare.AddComponent<host::MeshRenderer>().WorldBounds(), (host::Bounds{Vec3(1.0f), Vec3(0.0f)}));
}

TEST_F(MeshTest, BadTrianglesAreRefused) {
    host::Mesh mesh;
    mesh.SetName("Tri");
    const std::vector<Vec3> three{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.SetVertices(three);
    // Two indices are no whole triangle. The next attempt has three, but index 3 is past the last
    // vertex, 2.
    EXPECT_THROW(mesh.SetIndices(std::vector<std::uint32_t>{0, 1}), host::HostError);
    EXPECT_THROW(mesh.SetIndices(std::vector<std::uint32_t>{0, 1, 3}), host::HostError);
    mesh.SetIndices(std::vector<std::uint32_t>{0, 1, 2});
    // Indices 1 and 2 would point past a single vertex. The refusal leaves the old three in place.
    EXPECT_THROW(mesh.SetVertices(std::vector<Vec3>{{0, 0, 0}}), host::HostError);
    EXPECT_EQ(mesh.VertexCount(), 3u);
    const auto version = mesh.Version();
    mesh.RecalculateNormals();
    EXPECT_GT(mesh.Version(), version);
    // The cross product of the edges (1,0,0) and (0,1,0) is (0,0,1).
    EXPECT_EQ(mesh.Normals()[0], Vec3(0, 0, 1));
}

// The renderer uploads a mesh again when its version moves: every change
// moves it, writing the same positions again does not.
TEST_F(MeshTest, TheVersionMovesWithEveryChangeAndOnlyThen) {
    auto mesh = host::MakeUnitCubeMesh();
    std::vector<Vec3> vertices = mesh->Vertices();
    auto version = mesh->Version();
    mesh->SetVertices(vertices);
    EXPECT_EQ(mesh->Version(), version) << "the same positions";
    vertices[3].x += 0.25f;
    mesh->SetVertices(vertices);
    EXPECT_GT(mesh->Version(), version);
    EXPECT_FLOAT_EQ(mesh->GetBounds().Max().x, 0.75f);
    version = mesh->Version();
    mesh->SetNormals(std::vector<Vec3>(vertices.size(), Vec3(0, 0, 1)));
    EXPECT_GT(mesh->Version(), version);
    version = mesh->Version();
    // Only positions are compared with what is there: identical indices still move the version.
    mesh->SetIndices(mesh->Indices());
    EXPECT_GT(mesh->Version(), version);
}

// A renderer draws a copy that still holds its original's data from the
// original's upload: the copy says so while, and only while, that is true.
TEST_F(MeshTest, ACopyIsTheSameDataAsItsOriginalUntilEitherChanges) {
    host::Mesh& copy = Shows("A", cube_).GetComponent<host::MeshHolder>()->GetMesh();
    EXPECT_EQ(copy.SameDataAs(), &cube_);
    const std::vector<Vec3> rest = copy.Vertices();
    std::vector<Vec3> squashed = rest;
    for (Vec3& v : squashed) v.y *= 0.5f;
    copy.SetVertices(squashed);
    EXPECT_EQ(copy.SameDataAs(), nullptr) << "deformed";
    // Goes back to the saved values, so the positions match the original exactly, with no rounding
    // from undoing the squash.
    copy.SetVertices(rest);
    EXPECT_EQ(copy.SameDataAs(), &cube_) << "back at rest";
    copy.RecalculateNormals();
    EXPECT_EQ(copy.SameDataAs(), nullptr) << "normals are not compared: any other change counts as a difference";

    host::Mesh& other = Shows("B", cube_).GetComponent<host::MeshHolder>()->GetMesh();
    cube_.SetVertices(squashed);
    EXPECT_EQ(other.SameDataAs(), nullptr) << "the original changed";
    EXPECT_EQ(cube_.SameDataAs(), nullptr) << "an asset is no copy";
}

}  // namespace
