/*
 * Keeps per-instance mesh data in one GL buffer and feeds it to the lit shader as attributes that
 * advance once per instance. Upload sizes the store and fills it from the start, Write patches a
 * part of it, and BindFrom aims the bound vertex array at the first instance of a run. A GL
 * context must be current for all of it, construction and destruction included.
 */
#include "platform/gl/mesh_instances.h"

#include <cstdint>

namespace platform::gl {

namespace {

// A matrix takes one attribute location per column: 2 to 5, then 6 to 8, which leaves 9 for the
// colour.
constexpr GLuint kModelAttribute = 2;         // four columns
constexpr GLuint kNormalMatrixAttribute = 6;  // three columns
constexpr GLuint kColorAttribute = 9;

// That is 29 floats, 116 bytes, with no room for padding.
static_assert(sizeof(MeshInstance) == (16 + 9 + 4) * sizeof(float), "the layout the lit shader reads");

// With a buffer bound, GL reads the pointer argument as a byte offset into it.
const void* At(std::size_t byte) { return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(byte)); }

}  // namespace

InstanceBuffer::InstanceBuffer() { glGenBuffers(1, &buffer_); }

InstanceBuffer::~InstanceBuffer() { glDeleteBuffers(1, &buffer_); }

void InstanceBuffer::Upload(std::span<const MeshInstance> instances, bool stream) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    if (stream || instances.size() > capacity_) {
        // Half as much again is reserved, so 100 instances make room for 150 and small growth
        // needs no new store.
        if (instances.size() > capacity_) capacity_ = instances.size() + instances.size() / 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(MeshInstance)), nullptr,
                     stream ? GL_STREAM_DRAW : GL_DYNAMIC_DRAW);
    }
    if (!instances.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size_bytes()), instances.data());
}

// The range must lie inside the store that Upload made; GL refuses a write past its end.
void InstanceBuffer::Write(std::size_t first, std::span<const MeshInstance> instances) {
    if (instances.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(MeshInstance)),
                    static_cast<GLsizeiptr>(instances.size_bytes()), instances.data());
}

// The start goes into the attribute offsets because the draw call takes no base instance: starting
// at instance 10 adds 1160 bytes.
void InstanceBuffer::BindFrom(std::size_t first) const {
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    constexpr GLsizei stride = sizeof(MeshInstance);
    const std::size_t base = first * sizeof(MeshInstance);
    for (GLuint column = 0; column < 4; ++column) {
        const GLuint attribute = kModelAttribute + column;
        glEnableVertexAttribArray(attribute);
        glVertexAttribPointer(attribute, 4, GL_FLOAT, GL_FALSE, stride,
                              At(base + offsetof(MeshInstance, model) + column * sizeof(host::Vec4)));
        glVertexAttribDivisor(attribute, 1);
    }
    for (GLuint column = 0; column < 3; ++column) {
        const GLuint attribute = kNormalMatrixAttribute + column;
        glEnableVertexAttribArray(attribute);
        glVertexAttribPointer(attribute, 3, GL_FLOAT, GL_FALSE, stride,
                              At(base + offsetof(MeshInstance, normalMatrix) + column * sizeof(host::Vec3)));
        glVertexAttribDivisor(attribute, 1);
    }
    glEnableVertexAttribArray(kColorAttribute);
    glVertexAttribPointer(kColorAttribute, 4, GL_FLOAT, GL_FALSE, stride, At(base + offsetof(MeshInstance, color)));
    glVertexAttribDivisor(kColorAttribute, 1);
}

}  // namespace platform::gl
