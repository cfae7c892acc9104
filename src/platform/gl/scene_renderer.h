#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "host/host.h"
#include "host/render/mesh.h"
#include "platform/gl/frame_contents.h"
#include "platform/gl/mesh_batches.h"
#include "platform/gl/mesh_instances.h"
#include "platform/gl/quad_vertices.h"
#include "platform/gl/shaders.h"

namespace platform::gl {

class FontAtlas;
class GlProgram;
class InstanceBuffer;
class MeshCache;
class QuadBatch;
class WorldLabelCache;

// What the last frame cost the GPU side.
struct RenderStats {
    int drawCalls = 0;
    int meshesDrawn = 0;  // instances
    std::size_t worldLabelQuads = 0;
    std::size_t screenQuads = 0;
    // Instances sent to the GPU: the ones that changed (all when a renderer
    // came, went or changed its mesh run; see-through ones every frame).
    std::size_t instancesSent = 0;
    bool worldLabelsSent = false;  // the labels' quads changed and were sent
    // Renderers and labels in the world whose state was read: none in a
    // frame where nothing they show changed.
    std::size_t renderersRead = 0;
    std::size_t labelsRead = 0;
    std::uint64_t meshUploads = 0;  // since the renderer was made
};

// Draws the host's frame with OpenGL 3.3 core (or ES 3.0): every enabled
// mesh renderer with its material's colour under the scene's light, seen
// from the main camera with depth, instanced (one draw call for every mesh
// and winding, however many objects show it; a jelly's copy at rest counts
// as the mesh it was copied from); then the labels in the world (one draw
// call); then the canvases from the bottom up (one draw call for all their
// images and text). What stood still since the frame before is not sent to
// the GPU again: instances and label quads stay there. The viewport is the host's screen size, which the
// platform keeps equal to the drawable size.
//
// Needs a current GL context for its whole life. Builds its shaders and
// uploads the text atlas when a frame first needs them, so a first frame
// with nothing on it is presented at once.
class SceneRenderer final : public host::FrameRenderer {
public:
    // Throws std::runtime_error when the font cannot be read; Render throws
    // it when a shader does not build. A `bakedAtlas` file made from the
    // font (numbercubes-bake-font) saves baking the text atlas.
    SceneRenderer(GlslDialect dialect, const std::filesystem::path& fontFile,
                  const std::filesystem::path& bakedAtlas = {});
    ~SceneRenderer() override;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    void Render(host::Host& host) override;

    const RenderStats& LastFrameStats() const { return stats_; }
    const FontAtlas& Font() const { return *font_; }

    // Used when the scene has no camera or no light.
    static constexpr host::Color kDefaultBackground{0.11f, 0.12f, 0.16f, 1.0f};
    static host::Vec3 DefaultLightDirection();

private:
    GlProgram& LitProgram();
    GlProgram& QuadProgram();  // with the atlas uploaded
    void DrawRun(const host::Mesh& mesh, bool mirrored, const InstanceBuffer& instances, std::size_t first,
                 std::size_t count);
    // `changes`: the drawn host's counts of changes to what is drawn.
    void DrawMeshes(const host::Mat4& viewProjection, const host::DrawChanges& changes);
    void DrawWorldLabels(const host::Mat4& viewProjection, const host::DrawChanges& changes);
    void DrawCanvases(int width, int height);

    GlslDialect dialect_;
    std::unique_ptr<FontAtlas> font_;
    std::unique_ptr<GlProgram> lit_;
    std::unique_ptr<GlProgram> quads_;
    std::unique_ptr<MeshCache> meshes_;
    MeshBatches batches_;
    std::unique_ptr<InstanceBuffer> opaqueInstances_;
    std::unique_ptr<InstanceBuffer> translucentInstances_;
    int boundsCenter_ = -1;
    int boundsExtents_ = -1;
    std::unique_ptr<QuadBatch> worldLabelBatch_;  // kept while no label changes
    std::unique_ptr<QuadBatch> canvasBatch_;
    std::unique_ptr<WorldLabelCache> worldLabels_;
    unsigned atlasTexture_ = 0;
    bool compiledThisFrame_ = false;  // a shader program was built
    FrameContents contents_;
    QuadList quadList_;
    RenderStats stats_;
};

}  // namespace platform::gl
