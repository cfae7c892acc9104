#include "platform/gl/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "host/render/camera.h"
#include "host/render/light.h"
#include "host/render/material.h"
#include "host/render/mesh_holder.h"
#include "host/render/mesh_renderer.h"
#include "host/ui/canvas.h"
#include "platform/gl/font_atlas.h"
#include "platform/gl/gl_api.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/label_quads.h"
#include "platform/gl/mesh_cache.h"
#include "platform/gl/quad_batch.h"

namespace platform::gl {

namespace {

constexpr host::Vec3 kAmbient{0.36f, 0.36f, 0.38f};

// The mesh a renderer shows and its world matrix, when it has something to show.
struct MeshDraw {
    const host::Mesh* mesh;
    host::Mat4 model;
    host::Color color;
    float depth;  // along the camera's forward axis, for blending order
};

bool Prepare(const host::MeshRenderer& renderer, const host::Camera& camera, MeshDraw& out) {
    const host::MeshHolder* holder = renderer.GetComponent<host::MeshHolder>();
    const host::Mesh* mesh = holder ? holder->SharedMesh() : nullptr;
    if (!mesh || mesh->Indices().empty()) return false;
    const host::Material* material = renderer.SharedMaterial();
    out.mesh = mesh;
    out.model = renderer.GetTransform().LocalToWorldMatrix();
    out.color = material ? material->GetColor() : host::colors::kWhite;
    out.depth = glm::dot(host::Vec3(out.model[3]) - camera.GetTransform().Position(), camera.GetTransform().Forward());
    return out.color.a > 0.0f;
}

}  // namespace

host::Vec3 SceneRenderer::DefaultLightDirection() { return glm::normalize(host::Vec3(0.35f, -0.55f, 0.76f)); }

SceneRenderer::SceneRenderer(GlslDialect dialect, const std::filesystem::path& fontFile)
    : font_(std::make_unique<FontAtlas>(fontFile)),
      lit_(std::make_unique<GlProgram>("lit mesh", ShaderHeader(dialect) + kLitVertexBody,
                                       ShaderHeader(dialect) + kLitFragmentBody)),
      quads_(std::make_unique<GlProgram>("text and widget", ShaderHeader(dialect) + kQuadVertexBody,
                                         ShaderHeader(dialect) + kQuadFragmentBody)),
      meshes_(std::make_unique<MeshCache>()),
      batch_(std::make_unique<QuadBatch>()) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    atlasTexture_ = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_->Width(), font_->Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font_->Pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glUseProgram(quads_->Id());
    glUniform1i(quads_->Uniform("uAtlas"), 0);
    glUseProgram(0);
}

SceneRenderer::~SceneRenderer() {
    const GLuint texture = atlasTexture_;
    glDeleteTextures(1, &texture);
}

void SceneRenderer::Render(host::Host& host) {
    stats_ = RenderStats{};
    GatherFrame(host, contents_);
    const host::Screen& screen = host.Input().GetScreen();
    glViewport(0, 0, screen.Width(), screen.Height());
    const host::Color background = contents_.camera ? contents_.camera->BackgroundColor() : kDefaultBackground;
    glClearColor(background.r, background.g, background.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (contents_.camera) {
        const host::Mat4 viewProjection = contents_.camera->ProjectionMatrix() * contents_.camera->ViewMatrix();
        DrawMeshes(viewProjection);
        DrawWorldLabels(viewProjection);
    }
    DrawCanvases(screen.Width(), screen.Height());
    meshes_->Sweep();
    stats_.meshUploads = meshes_->UploadCount();
}

void SceneRenderer::DrawMeshes(const host::Mat4& viewProjection) {
    const host::Camera& camera = *contents_.camera;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glUseProgram(lit_->Id());
    glUniformMatrix4fv(lit_->Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    const host::Vec3 eye = camera.GetTransform().Position();
    const host::Vec3 forward = camera.GetTransform().Forward();
    glUniform3f(lit_->Uniform("uCameraPosition"), eye.x, eye.y, eye.z);
    glUniform3f(lit_->Uniform("uCameraForward"), forward.x, forward.y, forward.z);
    glUniform1f(lit_->Uniform("uOrthographic"),
                camera.Projection() == host::ProjectionType::Orthographic ? 1.0f : 0.0f);
    glUniform3f(lit_->Uniform("uAmbient"), kAmbient.r, kAmbient.g, kAmbient.b);
    if (const host::Light* light = contents_.light) {
        const host::Vec3 colour = host::Vec3(light->GetColor()) * light->Intensity();
        const bool point = light->Type() == host::LightType::Point;
        const host::Vec3 v = point ? light->GetTransform().Position() : light->GetTransform().Forward();
        glUniform4f(lit_->Uniform("uLight"), v.x, v.y, v.z, point ? 1.0f : 0.0f);
        glUniform3f(lit_->Uniform("uLightColor"), colour.r, colour.g, colour.b);
        glUniform1f(lit_->Uniform("uLightRange"), light->Range());
    } else {
        const host::Vec3 d = DefaultLightDirection();
        glUniform4f(lit_->Uniform("uLight"), d.x, d.y, d.z, 0.0f);
        glUniform3f(lit_->Uniform("uLightColor"), 0.7f, 0.7f, 0.7f);
        glUniform1f(lit_->Uniform("uLightRange"), 1.0f);
    }
    // The host's cameras see x to the right while looking along +z: their
    // view mirrors, which turns every triangle's winding around on screen.
    const bool viewMirrors = glm::determinant(glm::mat3(camera.ViewMatrix())) < 0.0f;
    const GLint model = lit_->Uniform("uModel");
    const GLint normalMatrix = lit_->Uniform("uNormalMatrix");
    const GLint color = lit_->Uniform("uColor");
    const GLint boundsCenter = lit_->Uniform("uBoundsCenter");
    const GLint boundsExtents = lit_->Uniform("uBoundsExtents");

    auto draw = [&](const MeshDraw& d) {
        const glm::mat3 linear(d.model);
        const float determinant = glm::determinant(linear);
        if (std::abs(determinant) < 1e-12f) return;  // flattened to nothing
        const glm::mat3 normals = glm::transpose(glm::inverse(linear));
        // So does a mirroring transform of the object.
        glFrontFace((determinant < 0.0f) != viewMirrors ? GL_CW : GL_CCW);
        const GpuMesh& gpu = meshes_->Prepare(*d.mesh);
        glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(d.model));
        glUniformMatrix3fv(normalMatrix, 1, GL_FALSE, glm::value_ptr(normals));
        glUniform4f(color, d.color.r, d.color.g, d.color.b, d.color.a);
        const host::Bounds& bounds = d.mesh->GetBounds();
        glUniform3f(boundsCenter, bounds.center.x, bounds.center.y, bounds.center.z);
        glUniform3f(boundsExtents, bounds.extents.x, bounds.extents.y, bounds.extents.z);
        glBindVertexArray(gpu.vertexArray);
        glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        ++stats_.meshesDrawn;
    };

    // Opaque meshes first; see-through ones after them, farthest first,
    // blended and leaving the depth buffer alone.
    static thread_local std::vector<MeshDraw> translucent;
    translucent.clear();
    for (const host::MeshRenderer* renderer : contents_.meshRenderers) {
        MeshDraw d{};
        if (!Prepare(*renderer, camera, d)) continue;
        if (d.color.a < 1.0f) translucent.push_back(d);
        else draw(d);
    }
    if (!translucent.empty()) {
        std::stable_sort(translucent.begin(), translucent.end(),
                         [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const MeshDraw& d : translucent) draw(d);
        glDepthMask(GL_TRUE);
    }
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
}

void SceneRenderer::DrawWorldLabels(const host::Mat4& viewProjection) {
    quadList_.Clear();
    for (const host::TextLabel* label : contents_.worldLabels) AppendWorldLabel(*font_, *label, quadList_);
    stats_.worldLabelQuads = quadList_.QuadCount();
    if (quadList_.Empty()) return;
    // In front of the faces they sit on, tested against the rest of the
    // world but writing no depth.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(quads_->Id());
    glUniformMatrix4fv(quads_->Uniform("uTransform"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    if (batch_->Draw(quadList_)) ++stats_.drawCalls;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void SceneRenderer::DrawCanvases(int width, int height) {
    quadList_.Clear();
    for (const CanvasContents& canvas : contents_.canvases) AppendCanvas(*font_, canvas, width, height, quadList_);
    stats_.screenQuads = quadList_.QuadCount();
    if (quadList_.Empty()) return;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(quads_->Id());
    const host::Mat4 pixels = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height));
    glUniformMatrix4fv(quads_->Uniform("uTransform"), 1, GL_FALSE, glm::value_ptr(pixels));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    if (batch_->Draw(quadList_)) ++stats_.drawCalls;
}

}  // namespace platform::gl
