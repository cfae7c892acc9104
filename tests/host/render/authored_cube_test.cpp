// A cube template with its collider, mesh, material, camera and light, read
// from files as the game authors them.
#include <string>

#include <gtest/gtest.h>

#include "host/assets/asset_error.h"
#include "host/assets/template.h"
#include "host/host.h"
#include "host/physics/collider.h"
#include "host/physics/rigid_body.h"
#include "host/render/camera.h"
#include "host/render/light.h"
#include "host/render/mesh_holder.h"
#include "host/render/mesh_renderer.h"
#include "support/quiet_host.h"
#include "support/temp_dir.h"

namespace {

using host::Vec3;
using testing_support::TempDir;

// Writes a small set of asset files into a temporary folder and mounts it, so the tests go through
// the same loading path as authored content. Assets refer to each other by their path below that
// folder, without the extension.
class AuthoredCubeTest : public ::testing::Test {
protected:
    AuthoredCubeTest() : host_(testing_support::QuietOptions()) {
        // The mesh gives neither normals nor bounds, so both have to be worked out from its
        // vertices and indices.
        Write("Meshes/Wedge.json", R"({"kind": "Mesh", "vertices": [[0, 0, 0], [2, 0, 0], [0, 1, 0]], "indices": [0, 1, 2]})");
        Write("Materials/Red.json", R"({"kind": "Material", "color": "#ff0000", "texturePath": "Textures/Red.png"})");
        Write("Board/Cube.json", R"({"kind": "Template", "root": {"name": "Cube", "tag": "Wall", "components": [
            {"kind": "BoxCollider", "center": [0, 0, 0.25], "size": [1, 1, 0.5]},
            {"kind": "RigidBody"},
            {"kind": "MeshHolder", "mesh": "Meshes/Wedge"},
            {"kind": "MeshRenderer", "material": "Materials/Red"}]}})");
        Write("Rigs/View.json", R"({"kind": "Template", "root": {"name": "View", "tag": "MainCamera",
            "transform": {"position": [0, 0, -10]},
            "components": [
              {"kind": "Camera", "projection": "Perspective", "fieldOfView": 40, "backgroundColor": "#202020"},
              {"kind": "Light", "type": "Point", "range": 5}]}})");
        host_.Assets().Mount(folder_.Path());
    }
    // Also used after the folder is mounted: the last test adds files this way and loads them at
    // once.
    void Write(const std::string& path, const std::string& json) { TempDir::WriteFile(folder_ / path, json); }

    // Declared before the host, so the folder exists before the constructor mounts it and is
    // removed only after the host has ended.
    TempDir folder_;
    host::Host host_;
};

TEST_F(AuthoredCubeTest, TheCubeCarriesItsColliderMeshAndMaterial) {
    const auto& cubeTemplate = host_.Assets().LoadAsset<host::Template>("Board/Cube");
    host::SceneObject& cube = cubeTemplate.Instantiate();
    cube.GetTransform().SetPosition(Vec3(4, 0, 0));
    host::SceneObject& other = cubeTemplate.Instantiate();
    // Moves the second cube behind the start of the ray below, which runs towards positive x, so
    // only the first can be hit.
    other.GetTransform().SetPosition(Vec3(-3, 0, 0));

    const auto& collider = *cube.GetComponent<host::BoxCollider>();
    EXPECT_EQ(collider.Center(), Vec3(0, 0, 0.25f));
    EXPECT_EQ(collider.Size(), Vec3(1, 1, 0.5f));
    EXPECT_FALSE(collider.IsTrigger());
    EXPECT_NE(cube.GetComponent<host::RigidBody>(), nullptr);
    // The ray runs at z 0.25, through the middle of the collider. The box is centred at x 4 and is
    // 1 wide, so its near face is at 4 - 0.5 = 3.5.
    const auto hit = host_.Physics().Raycast(host::Ray{Vec3(0, 0, 0.25f), Vec3(1, 0, 0)});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->distance, 3.5f);
    EXPECT_EQ(hit->object, &cube);

    // The mesh's bounds and normals follow from its authored vertices.
    host::Mesh* mesh = cube.GetComponent<host::MeshHolder>()->SharedMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh, other.GetComponent<host::MeshHolder>()->SharedMesh());  // one shared asset
    // The vertices span x 0 to 2 and y 0 to 1 at z 0, which gives centre (1, 0.5, 0) and half
    // sizes (1, 0.5, 0).
    EXPECT_EQ(mesh->GetBounds(), (host::Bounds{Vec3(1, 0.5f, 0), Vec3(1, 0.5f, 0)}));
    // The edges (2, 0, 0) and (0, 1, 0) have the cross product (0, 0, 2), which normalizes to (0,
    // 0, 1) for all three corners.
    EXPECT_EQ(mesh->Normals(), (std::vector<Vec3>(3, Vec3(0, 0, 1))));
    // The cube stands at x 4, so the centre moves from 1 to 5 and the half sizes stay the same.
    EXPECT_EQ(cube.GetComponent<host::MeshRenderer>()->WorldBounds(), (host::Bounds{Vec3(5, 0.5f, 0), Vec3(1, 0.5f, 0)}));

    host::Material* material = cube.GetComponent<host::MeshRenderer>()->SharedMaterial();
    ASSERT_NE(material, nullptr);
    // The authored colour has no alpha digits, and alpha comes out as 1.
    EXPECT_EQ(material->GetColor(), host::Color(1, 0, 0, 1));
    // The fixture writes no such image; the check covers just the path kept by the material.
    EXPECT_EQ(material->TexturePath(), "Textures/Red.png");
}

TEST_F(AuthoredCubeTest, CameraAndLightFieldsAndTheirInitialValues) {
    host::SceneObject& view = host_.Assets().LoadAsset<host::Template>("Rigs/View").Instantiate();
    const host::Camera* camera = host::Camera::Main(host_);
    ASSERT_EQ(camera, view.GetComponent<host::Camera>());
    EXPECT_EQ(camera->Projection(), host::ProjectionType::Perspective);
    EXPECT_EQ(camera->FieldOfView(), 40.0f);
    EXPECT_EQ(camera->NearClip(), 0.3f);  // unset: as the camera starts
    // Hexadecimal 20 is 32, so each channel is 32 / 255.
    EXPECT_EQ(camera->BackgroundColor(), host::Color(32 / 255.0f, 32 / 255.0f, 32 / 255.0f, 1));
    const auto& light = *view.GetComponent<host::Light>();
    EXPECT_EQ(light.Type(), host::LightType::Point);
    EXPECT_EQ(light.Range(), 5.0f);
    // The file sets no intensity, so this is the light's initial value.
    EXPECT_EQ(light.Intensity(), 1.0f);
}

TEST_F(AuthoredCubeTest, FaultyMeshesAndEnumerationsNameTheirFile) {
    struct Case {
        const char* file;
        const char* json;
        const char* message;
    };
    // Three vertices allow indices 0 to 2, so 5 is refused; two normals cannot match one vertex;
    // and the light type is not among the accepted names.
    const Case cases[] = {
        {"Meshes/Broken.json", R"({"kind": "Mesh", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "indices": [0, 1, 5]})",
         "Meshes/Broken.json: Mesh 'Broken': index 5 is out of range for 3 vertices"},
        {"Meshes/Normals.json", R"({"kind": "Mesh", "vertices": [[0, 0, 0]], "normals": [[0, 0, 1], [0, 1, 0]]})",
         "Meshes/Normals.json: Mesh 'Normals': 2 normals for 1 vertices"},
        {"Rigs/Bad.json", R"({"kind": "Template", "root": {"components": [{"kind": "Light", "type": "Spot"}]}})",
         "expected one of Directional, Point, got \"Spot\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Write(c.file, c.json);
        try {
            host_.Assets().LoadAsset(c.file);
            // Reached only when the load does not throw. An exception of another type is not
            // caught here and fails the test through the framework.
            ADD_FAILURE() << "loaded";
        } catch (const host::AssetError& e) {
            // Looks for a fragment, so the full message may carry more text around it.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
