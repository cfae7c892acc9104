#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "host/host.h"
#include "platform/gl/frame_contents.h"
#include "platform/gl/quad_vertices.h"
#include "platform/gl/shaders.h"

namespace platform::gl {

class FontAtlas;
class GlProgram;
class MeshCache;
class QuadBatch;

// What the last frame cost the GPU side.
struct RenderStats {
    int drawCalls = 0;
    int meshesDrawn = 0;
    std::size_t worldLabelQuads = 0;
    std::size_t screenQuads = 0;
    std::uint64_t meshUploads = 0;  // since the renderer was made
};

// Draws the host's frame with OpenGL 3.3 core (or ES 3.0): every enabled
// mesh renderer with its material's colour under the scene's light, seen
// from the main camera with depth; then the labels in the world (one draw
// call); then the canvases from the bottom up (one draw call for all their
// images and text). The viewport is the host's screen size, which the
// platform keeps equal to the drawable size.
//
// Needs a current GL context for its whole life.
class SceneRenderer final : public host::FrameRenderer {
public:
    // Throws std::runtime_error when the font cannot be read or a shader
    // does not build.
    SceneRenderer(GlslDialect dialect, const std::filesystem::path& fontFile);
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
    void DrawMeshes(const host::Mat4& viewProjection);
    void DrawWorldLabels(const host::Mat4& viewProjection);
    void DrawCanvases(int width, int height);

    std::unique_ptr<FontAtlas> font_;
    std::unique_ptr<GlProgram> lit_;
    std::unique_ptr<GlProgram> quads_;
    std::unique_ptr<MeshCache> meshes_;
    std::unique_ptr<QuadBatch> batch_;
    unsigned atlasTexture_ = 0;
    FrameContents contents_;
    QuadList quadList_;
    RenderStats stats_;
};

}  // namespace platform::gl
