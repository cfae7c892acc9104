// The floor of a drawn frame: the same cubes and labels as BM_DrawFrame
// (frame_render_bench.cpp), taken from the host once and drawn with plain GL
// from buffers made beforehand: one instanced draw of the lit cubes with the
// renderer's shaders, one draw of the label quads. What a frame of those
// cubes costs the GPU with no work per object on the CPU.
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "host/render/camera.h"
#include "host/render/light.h"
#include "host/render/material.h"
#include "host/render/mesh_holder.h"
#include "host/render/mesh_renderer.h"
#include "platform/gl/font_atlas.h"
#include "platform/gl/frame_contents.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/label_quads.h"
#include "platform/gl/mesh_instances.h"
#include "platform/gl/quad_vertices.h"
#include "platform/gl/shaders.h"
#include "render_bench_scene.h"

namespace {

using platform::gl::GlslDialect;
using platform::gl::MeshInstance;
using platform::gl::QuadVertex;

// Everything the floor draws, in GL objects made once.
class FloorFrame {
public:
    // Takes everything it needs from the host here and keeps no pointer into it, so Draw() shows
    // the scene as it stood at construction, whatever moves later. The GL context must be current
    // already, because the two programs are built in the initialiser list.
    explicit FloorFrame(host::Host& host)
        : font_(NC_DEFAULT_FONT),
          lit_("floor lit", platform::gl::ShaderHeader(GlslDialect::Desktop330) + platform::gl::kLitVertexBody,
               platform::gl::ShaderHeader(GlslDialect::Desktop330) + platform::gl::kLitFragmentBody),
          quads_("floor quads", platform::gl::ShaderHeader(GlslDialect::Desktop330) + platform::gl::kQuadVertexBody,
                 platform::gl::ShaderHeader(GlslDialect::Desktop330) + platform::gl::kQuadFragmentBody) {
        // The gathered frame must hold a camera and at least one mesh renderer: both the camera
        // and the mesh pointer are dereferenced below.
        platform::gl::FrameContents contents;
        platform::gl::GatherFrame(host, contents);
        const host::Camera& camera = *contents.camera;
        // Matrices apply right to left: the view takes a world point into camera space, then the
        // projection takes it to clip space.
        viewProjection_ = camera.ProjectionMatrix() * camera.ViewMatrix();
        eye_ = camera.GetTransform().Position();
        forward_ = camera.GetTransform().Forward();
        background_ = camera.BackgroundColor();
        orthographic_ = camera.Projection() == host::ProjectionType::Orthographic ? 1.0f : 0.0f;
        // With no light in the scene, the direction and colour keep the defaults given at their
        // declarations.
        if (contents.light) {
            lightDirection_ = contents.light->GetTransform().Forward();
            lightColor_ = host::Vec3(contents.light->GetColor()) * contents.light->Intensity();
        }
        // One instanced draw can use only one mesh, so the renderers must all share theirs: each
        // pass overwrites this pointer, and the last mesh seen is drawn for every instance.
        const host::Mesh* mesh = nullptr;
        std::vector<MeshInstance> instances;
        for (const host::MeshRenderer* renderer : contents.meshRenderers) {
            mesh = renderer->GetComponent<host::MeshHolder>()->SharedMesh();
            MeshInstance instance;
            instance.model = renderer->GetTransform().LocalToWorldMatrix();
            // The inverse transpose keeps normals perpendicular to their surface under uneven
            // scaling. A scale of (2, 1, 1) gives the diagonal (0.5, 1, 1), where the model matrix
            // itself would tilt slanted normals.
            instance.normalMatrix = glm::transpose(glm::inverse(glm::mat3(instance.model)));
            instance.color = renderer->SharedMaterial()->GetColor();
            instances.push_back(instance);
        }
        instanceCount_ = static_cast<GLsizei>(instances.size());
        bounds_ = mesh->GetBounds();
        // Must run before MakeLabels(), since it generates the vertex array and buffer names for
        // both.
        MakeCubes(*mesh, instances);
        platform::gl::QuadList labels;
        // All labels go into one list with their vertices already in world space, so a single draw
        // with the view-projection matrix places them all.
        for (const host::TextLabel* label : contents.worldLabels) platform::gl::AppendWorldLabel(font_, *label, labels);
        MakeLabels(labels);
    }
    // Needs the GL context still current. Names left at 0 are ignored by the delete calls.
    ~FloorFrame() {
        glDeleteVertexArrays(2, vertexArrays_);
        glDeleteBuffers(4, buffers_);
        glDeleteTextures(1, &atlas_);
    }
    // A copy would hold the same GL names and delete them a second time.
    FloorFrame(const FloorFrame&) = delete;
    FloorFrame& operator=(const FloorFrame&) = delete;

    GLsizei Cubes() const { return instanceCount_; }

    // Cubes come first and write depth, then the labels are tested against it. Blending and the
    // depth function are left as the label pass set them, so each call sets the state of the cube
    // pass again from the start.
    void Draw() {
        glViewport(0, 0, render_bench::kWidth, render_bench::kHeight);
        glClearColor(background_.r, background_.g, background_.b, 1.0f);
        // glClear obeys the depth mask: with writes off, the old depth values would stay and hide
        // the new frame's cubes.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);  // the host's cameras mirror
        glDisable(GL_BLEND);
        glUseProgram(lit_.Id());
        glUniformMatrix4fv(lit_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection_));
        glUniform3f(lit_.Uniform("uCameraPosition"), eye_.x, eye_.y, eye_.z);
        glUniform3f(lit_.Uniform("uCameraForward"), forward_.x, forward_.y, forward_.z);
        glUniform1f(lit_.Uniform("uOrthographic"), orthographic_);
        glUniform3f(lit_.Uniform("uAmbient"), 0.36f, 0.36f, 0.38f);
        glUniform4f(lit_.Uniform("uLight"), lightDirection_.x, lightDirection_.y, lightDirection_.z, 0.0f);
        glUniform3f(lit_.Uniform("uLightColor"), lightColor_.r, lightColor_.g, lightColor_.b);
        glUniform1f(lit_.Uniform("uLightRange"), 1.0f);
        glUniform3f(lit_.Uniform("uBoundsCenter"), bounds_.center.x, bounds_.center.y, bounds_.center.z);
        glUniform3f(lit_.Uniform("uBoundsExtents"), bounds_.extents.x, bounds_.extents.y, bounds_.extents.z);
        glBindVertexArray(vertexArrays_[0]);
        // The null pointer is an offset of 0 into the index buffer, whose binding the vertex array
        // remembers.
        glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, instanceCount_);
        glFrontFace(GL_CCW);
        glDisable(GL_CULL_FACE);

        // Labels lie close to cube faces. The negative polygon offset pulls them slightly towards
        // the viewer so they win the depth test, and with depth writes off overlapping quads don't
        // cut holes in each other's blended edges.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(quads_.Id());
        glUniformMatrix4fv(quads_.Uniform("uTransform"), 1, GL_FALSE, glm::value_ptr(viewProjection_));
        // Sampler value 0 means texture unit 0, the unit made active on the next line.
        glUniform1i(quads_.Uniform("uAtlas"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlas_);
        glBindVertexArray(vertexArrays_[1]);
        glDrawArrays(GL_TRIANGLES, 0, labelVertices_);
        glBindVertexArray(0);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthMask(GL_TRUE);
    }

private:
    // Fills vertex array 0 from three buffers: interleaved vertices, indices, and one record per
    // cube. The mesh needs a normal for each vertex.
    void MakeCubes(const host::Mesh& mesh, const std::vector<MeshInstance>& instances) {
        glGenVertexArrays(2, vertexArrays_);
        glGenBuffers(4, buffers_);
        std::vector<float> vertices;
        for (std::size_t i = 0; i < mesh.VertexCount(); ++i) {
            const host::Vec3 p = mesh.Vertices()[i], n = mesh.Normals()[i];
            // Six floats a vertex, 24 bytes: vertex 2 starts at byte 48 and its normal at byte 60.
            // The stride and offsets below depend on this layout.
            vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        }
        glBindVertexArray(vertexArrays_[0]);
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        // Bound while the vertex array is bound, because the element buffer binding is part of
        // that array's state.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(std::uint32_t)),
                     mesh.Indices().data(), GL_STATIC_DRAW);
        indexCount_ = static_cast<GLsizei>(mesh.Indices().size());
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[2]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(MeshInstance)),
                     instances.data(), GL_STATIC_DRAW);
        constexpr GLsizei stride = sizeof(MeshInstance);
        // glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER at the time of the
        // call, so buffers_[2] must be bound first. A divisor of 1 advances the attribute once per
        // cube instead of once per vertex.
        auto attribute = [&](GLuint index, GLint size, std::size_t offset) {
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
            glVertexAttribDivisor(index, 1);
        };
        // A matrix attribute takes one location per column: the model matrix fills 2 to 5, the
        // normal matrix 6 to 8, and the colour takes 9. For c = 3 the model's translation column
        // goes to location 5, 48 bytes into the record.
        for (GLuint c = 0; c < 4; ++c) attribute(2 + c, 4, offsetof(MeshInstance, model) + c * sizeof(host::Vec4));
        for (GLuint c = 0; c < 3; ++c)
            attribute(6 + c, 3, offsetof(MeshInstance, normalMatrix) + c * sizeof(host::Vec3));
        attribute(9, 4, offsetof(MeshInstance, color));
        glBindVertexArray(0);
    }

    // Uploads the quads as plain triangles without indices, then the font atlas they sample. With
    // no labels the vertex count is 0 and the second draw covers nothing.
    void MakeLabels(const platform::gl::QuadList& labels) {
        glBindVertexArray(vertexArrays_[1]);
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[3]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(labels.Vertices().size() * sizeof(QuadVertex)),
                     labels.Vertices().data(), GL_STATIC_DRAW);
        constexpr GLsizei stride = sizeof(QuadVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
        glEnableVertexAttribArray(2);
        // Four colour bytes are read in a row from r onwards; GL_TRUE scales them so that 255
        // reaches the shader as 1.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(QuadVertex, r)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(QuadVertex, distanceField)));
        glBindVertexArray(0);
        labelVertices_ = static_cast<GLsizei>(labels.Vertices().size());
        glGenTextures(1, &atlas_);
        glBindTexture(GL_TEXTURE_2D, atlas_);
        // Atlas rows are tightly packed at one byte a texel. The default alignment of 4 would read
        // a row 5 texels wide as 8 bytes and skew the image.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.Width(), font_.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     font_.Pixels().data());
        // The minifying filter below reads mipmap levels; without them the texture would be
        // incomplete and not sample properly.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }

    platform::gl::FontAtlas font_;
    platform::gl::GlProgram lit_;
    platform::gl::GlProgram quads_;
    // Index 0 is the cubes' array, 1 the labels'.
    GLuint vertexArrays_[2] = {};
    // In order: mesh vertices, mesh indices, cube instances, label vertices.
    GLuint buffers_[4] = {};
    GLuint atlas_ = 0;
    GLsizei indexCount_ = 0;
    GLsizei instanceCount_ = 0;
    GLsizei labelVertices_ = 0;
    host::Bounds bounds_;
    host::Mat4 viewProjection_{1.0f};
    host::Vec3 eye_{0.0f};
    host::Vec3 forward_{0.0f, 0.0f, 1.0f};
    host::Color background_{0.0f};
    float orthographic_ = 0.0f;
    host::Vec3 lightDirection_{0.35f, -0.55f, 0.76f};
    host::Vec3 lightColor_{0.7f};
};

// The scene is declared before the floor so that it is destroyed after it: the window must outlive
// the GL objects.
void BM_InstancedFloor(benchmark::State& state) {
    std::optional<render_bench::BoardScene> scene;
    std::optional<FloorFrame> floor;
    try {
        scene.emplace(static_cast<int>(state.range(0)));
        floor.emplace(scene->Host());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    // An untimed draw first, finished before the clocks start, keeps one-off driver work out of
    // the figures.
    floor->Draw();
    glFinish();
    const double cpuBefore = render_bench::ProcessCpuSeconds();
    for (auto _ : state) {
        floor->Draw();
        // Waits until the frame is really drawn; otherwise the loop would time little more than
        // queueing commands.
        glFinish();
    }
    // Milliseconds a frame, the driver's threads included.
    state.counters["process cpu ms"] = benchmark::Counter((render_bench::ProcessCpuSeconds() - cpuBefore) * 1e3,
                                                          benchmark::Counter::kAvgIterations);
    // The number of cubes gathered from the host, not the benchmark's argument.
    state.counters["cubes"] = floor->Cubes();
    // Written by hand to match the two draw calls in Draw(); change both together.
    state.counters["draw calls"] = 2;
}
// The same sizes as BM_DrawFrame, so results compare row by row. For 200 the board has side 15: 56
// walls in the ring and 144 cubes inside.
BENCHMARK(BM_InstancedFloor)->Arg(200)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
