/*
 * Draws a frame of the host's scene with GL: lit meshes, then labels in the world, then the
 * canvases over everything. Render gathers the frame into contents_, which the drawing steps read;
 * meshes and world labels need a camera, canvases do not. Shader programs and the atlas texture
 * are made at first use. Labels and canvases share quadList_ as scratch space, so each clears it
 * before filling it. GL state carries over from step to step and from frame to frame, so each step
 * sets what it depends on or relies on what the one before put back.
 */
#include "platform/gl/scene_renderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "host/render/camera.h"
#include "host/render/light.h"
#include "host/ui/canvas.h"
#include "platform/gl/font_atlas.h"
#include "platform/gl/gl_api.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/heap_trim.h"
#include "platform/gl/label_quads.h"
#include "platform/gl/mesh_cache.h"
#include "platform/gl/mesh_instances.h"
#include "platform/gl/quad_batch.h"
#include "platform/gl/world_label_cache.h"

namespace platform::gl {

namespace {

constexpr host::Vec3 kAmbient{0.36f, 0.36f, 0.38f};

}  // namespace

// Stands in when the scene has no light: mostly along +z, the way the host's cameras look, and
// somewhat downwards.
host::Vec3 SceneRenderer::DefaultLightDirection() { return glm::normalize(host::Vec3(0.35f, -0.55f, 0.76f)); }

// An empty bakedAtlas path builds the atlas from the font file alone. The instance buffers and
// quad batches create GL objects at once, so a context must be current here already.
SceneRenderer::SceneRenderer(GlslDialect dialect, const std::filesystem::path& fontFile,
                             const std::filesystem::path& bakedAtlas)
    : dialect_(dialect),
      font_(bakedAtlas.empty() ? std::make_unique<FontAtlas>(fontFile)
                               : std::make_unique<FontAtlas>(fontFile, bakedAtlas)),
      meshes_(std::make_unique<MeshCache>()),
      opaqueInstances_(std::make_unique<InstanceBuffer>()),
      translucentInstances_(std::make_unique<InstanceBuffer>()),
      worldLabelBatch_(std::make_unique<QuadBatch>()),
      canvasBatch_(std::make_unique<QuadBatch>()),
      worldLabels_(std::make_unique<WorldLabelCache>()) {}

SceneRenderer::~SceneRenderer() {
    // Still 0 if no quad was ever drawn. The context must outlive this object, as its members
    // delete their own GL objects after this body.
    const GLuint texture = atlasTexture_;
    if (texture) glDeleteTextures(1, &texture);
}

GlProgram& SceneRenderer::LitProgram() {
    if (!lit_) {
        lit_ = std::make_unique<GlProgram>("lit mesh", ShaderHeader(dialect_) + kLitVertexBody,
                                           ShaderHeader(dialect_) + kLitFragmentBody);
        // Tells Render to hand back the compiler's memory at the end of this frame.
        compiledThisFrame_ = true;
    }
    return *lit_;
}

// Creates the atlas texture along with the program, so callers must call this before they bind
// atlasTexture_.
GlProgram& SceneRenderer::QuadProgram() {
    if (quads_) return *quads_;
    quads_ = std::make_unique<GlProgram>("text and widget", ShaderHeader(dialect_) + kQuadVertexBody,
                                         ShaderHeader(dialect_) + kQuadFragmentBody);
    // glUniform1i acts on the program in use, hence this call first. Unit 0 is the one both quad
    // passes bind the atlas to.
    glUseProgram(quads_->Id());
    glUniform1i(quads_->Uniform("uAtlas"), 0);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    atlasTexture_ = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
    // The atlas has one byte per pixel and its rows are packed. Under GL's default alignment of 4,
    // a row 1022 pixels wide would be read as 1024 bytes and the image would come out slanted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_->Width(), font_->Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font_->Pixels().data());
    // The mipmapped minifying filter below needs the full chain of levels; without it the texture
    // would count as incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The GPU holds them now; text is laid out from the glyphs alone.
    font_->ReleasePixels();
    compiledThisFrame_ = true;
    return *quads_;
}

void SceneRenderer::Render(host::Host& host) {
    stats_ = RenderStats{};
    GatherFrame(host, contents_);
    const host::Screen& screen = host.Input().GetScreen();
    glViewport(0, 0, screen.Width(), screen.Height());
    const host::Color background = contents_.camera ? contents_.camera->BackgroundColor() : kDefaultBackground;
    glClearColor(background.r, background.g, background.b, 1.0f);
    // glClear obeys the depth mask: with writes off, the old depths would stay.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (contents_.camera) {
        // The view applies first, then the projection, as matrices here multiply column vectors.
        const host::Mat4 viewProjection = contents_.camera->ProjectionMatrix() * contents_.camera->ViewMatrix();
        DrawMeshes(viewProjection, host.DrawChanges());
        DrawWorldLabels(viewProjection, host.DrawChanges());
    }
    DrawCanvases(screen.Width(), screen.Height());
    meshes_->Sweep();
    // A running total since the cache was made, although stats_ itself starts afresh each frame.
    stats_.meshUploads = meshes_->UploadCount();
    // The driver compiles a program's code at its first draws, and frees
    // what the compiler used: given back once, not kept for the whole run.
    if (compiledThisFrame_) {
        compiledThisFrame_ = false;
        ReturnFreeHeapPages();
    }
}

void SceneRenderer::DrawMeshes(const host::Mat4& viewProjection, const host::DrawChanges& changes) {
    // Without mesh renderers the lit program is not even compiled, and batches_ keeps what it knew
    // from the last frame that had some.
    if (contents_.meshRenderers.empty()) return;
    const host::Camera& camera = *contents_.camera;
    const GlProgram& lit = LitProgram();
    // Depth test and blending are set anew each frame, because the canvas pass ends with the first
    // off and the second on.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glUseProgram(lit.Id());
    glUniformMatrix4fv(lit.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    const host::Vec3 eye = camera.GetTransform().Position();
    const host::Vec3 forward = camera.GetTransform().Forward();
    glUniform3f(lit.Uniform("uCameraPosition"), eye.x, eye.y, eye.z);
    glUniform3f(lit.Uniform("uCameraForward"), forward.x, forward.y, forward.z);
    glUniform1f(lit.Uniform("uOrthographic"),
                camera.Projection() == host::ProjectionType::Orthographic ? 1.0f : 0.0f);
    glUniform3f(lit.Uniform("uAmbient"), kAmbient.r, kAmbient.g, kAmbient.b);
    // Kept for DrawRun, which sets the bounds per mesh; they must be looked up before the first
    // run is drawn.
    boundsCenter_ = lit.Uniform("uBoundsCenter");
    boundsExtents_ = lit.Uniform("uBoundsExtents");
    if (const host::Light* light = contents_.light) {
        const host::Vec3 colour = host::Vec3(light->GetColor()) * light->Intensity();
        const bool point = light->Type() == host::LightType::Point;
        const host::Vec3 v = point ? light->GetTransform().Position() : light->GetTransform().Forward();
        // The fourth component tells the two kinds apart: a point light at (1, 2, 3) is sent as
        // (1, 2, 3, 1), any other kind as its forward direction with 0.
        glUniform4f(lit.Uniform("uLight"), v.x, v.y, v.z, point ? 1.0f : 0.0f);
        glUniform3f(lit.Uniform("uLightColor"), colour.r, colour.g, colour.b);
        glUniform1f(lit.Uniform("uLightRange"), light->Range());
    } else {
        const host::Vec3 d = DefaultLightDirection();
        glUniform4f(lit.Uniform("uLight"), d.x, d.y, d.z, 0.0f);
        glUniform3f(lit.Uniform("uLightColor"), 0.7f, 0.7f, 0.7f);
        glUniform1f(lit.Uniform("uLightRange"), 1.0f);
    }
    // The host's cameras see x to the right while looking along +z: their
    // view mirrors, which turns every triangle's winding around on screen.
    const bool viewMirrors = glm::determinant(glm::mat3(camera.ViewMatrix())) < 0.0f;

    // Opaque meshes go in one run per mesh and winding, in any order (the
    // depth test sorts them); see-through ones after them, farthest first,
    // blended and leaving the depth buffer alone, in runs of neighbours that
    // share a mesh.
    batches_.Update(contents_.meshRenderers, changes.Count(host::DrawnState::Meshes), viewMirrors, eye, forward);
    stats_.renderersRead = batches_.RenderersRead();
    const std::vector<MeshDraw>& translucent = batches_.Translucent();
    // Everything may be hidden, by a clear colour or an empty mesh for instance. Changes noted in
    // batches_ then wait for the next Upload. Culling goes off here too, since the quad passes do
    // not set it themselves.
    if (batches_.OpaqueCount() == 0 && translucent.empty()) {
        glDisable(GL_CULL_FACE);
        return;
    }
    // Has to come before the runs are drawn, as their start positions refer to the newly sent
    // layout.
    stats_.instancesSent = batches_.Upload(*opaqueInstances_, *translucentInstances_);
    for (const MeshRun& run : batches_.OpaqueRuns())
        DrawRun(*run.mesh, run.mirrored, *opaqueInstances_, run.first, run.count);
    if (!translucent.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        // Only neighbours are joined, which keeps the far-to-near order: meshes A, A, B, A make
        // three draws, starting at 0, 2 and 3.
        for (std::size_t begin = 0; begin < translucent.size();) {
            std::size_t end = begin + 1;
            while (end < translucent.size() && translucent[end].mesh == translucent[begin].mesh &&
                   translucent[end].mirrored == translucent[begin].mirrored)
                ++end;
            DrawRun(*translucent[begin].mesh, translucent[begin].mirrored, *translucentInstances_, begin, end - begin);
            begin = end;
        }
        glDepthMask(GL_TRUE);
    }
    glBindVertexArray(0);
    // DrawRun may have left clockwise front faces from a mirrored run.
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
}

// Draws `count` instances from `first` on in one call. DrawMeshes must have put the lit program in
// use and set the uniforms shared by all runs.
void SceneRenderer::DrawRun(const host::Mesh& mesh, bool mirrored, const InstanceBuffer& instances,
                            std::size_t first, std::size_t count) {
    // May upload the mesh, so it comes before its vertex array is bound for the draw.
    const GpuMesh& gpu = meshes_->Prepare(mesh);
    const host::Bounds& bounds = mesh.GetBounds();
    glUniform3f(boundsCenter_, bounds.center.x, bounds.center.y, bounds.center.z);
    glUniform3f(boundsExtents_, bounds.extents.x, bounds.extents.y, bounds.extents.z);
    glFrontFace(mirrored ? GL_CW : GL_CCW);
    glBindVertexArray(gpu.vertexArray);
    // Repeated for each run, because a mesh's vertex array remembers the buffer and start of its
    // last run, which may have been another winding's or the see-through ones.
    instances.BindFrom(first);
    glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    ++stats_.drawCalls;
    // A run of 64 cubes adds 64 here but only one draw call.
    stats_.meshesDrawn += static_cast<int>(count);
}

void SceneRenderer::DrawWorldLabels(const host::Mat4& viewProjection, const host::DrawChanges& changes) {
    // Runs every frame, even with no labels left, so that the cache can notice they are gone and
    // the old quads get replaced by none.
    worldLabels_->Update(*font_, contents_.worldLabels, changes);
    stats_.labelsRead = worldLabels_->LabelsRead();
    // A board of numbers mostly stands still: its quads stay on the GPU.
    if (worldLabels_->Changed()) {
        quadList_.Clear();
        worldLabels_->Collect(quadList_);
        worldLabelBatch_->Upload(quadList_);
        stats_.worldLabelsSent = true;
    }
    // Asked of the batch and not of quadList_, which is filled only in frames where labels
    // changed.
    stats_.worldLabelQuads = worldLabelBatch_->UploadedQuads();
    if (stats_.worldLabelQuads == 0) return;
    // In front of the faces they sit on, tested against the rest of the
    // world but writing no depth.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values pull the quads towards the viewer in depth: the first scales with the face's
    // slope, the second with the smallest depth step, so text on a face wins over it at any tilt.
    glPolygonOffset(-1.0f, -4.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GlProgram& quads = QuadProgram();
    glUseProgram(quads.Id());
    // The quads are already in world space, so no model matrix takes part.
    glUniformMatrix4fv(quads.Uniform("uTransform"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    worldLabelBatch_->DrawUploaded();
    ++stats_.drawCalls;
    // The offset must not reach other filled triangles, and the next frame's meshes expect no
    // leftovers of it.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void SceneRenderer::DrawCanvases(int width, int height) {
    quadList_.Clear();
    // With no depth test, what is appended later covers what came before, so the order of the
    // canvases decides which is on top.
    for (const CanvasContents& canvas : contents_.canvases) AppendCanvas(*font_, canvas, width, height, quadList_);
    stats_.screenQuads = quadList_.QuadCount();
    // The batch may still hold an earlier frame's quads here, but nothing draws them.
    if (quadList_.Empty()) return;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GlProgram& quads = QuadProgram();
    glUseProgram(quads.Id());
    // Maps pixels to clip space with the origin at the bottom left: at a width of 800, x 0 goes to
    // -1, 400 to 0 and 800 to 1.
    const host::Mat4 pixels = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height));
    glUniformMatrix4fv(quads.Uniform("uTransform"), 1, GL_FALSE, glm::value_ptr(pixels));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    // Sent anew in each frame that shows widgets, unlike the world labels, as quadList_ is rebuilt
    // every time.
    canvasBatch_->Upload(quadList_);
    canvasBatch_->DrawUploaded();
    ++stats_.drawCalls;
}

}  // namespace platform::gl
