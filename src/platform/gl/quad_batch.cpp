/*
 * Holds quads in a GL vertex buffer and draws them as plain triangles. The constructor records the
 * vertex layout in a vertex array, Upload fills the buffer and sets the vertex count, and
 * DrawUploaded draws that many with the program, uniforms and texture its caller has bound.
 */
#include "platform/gl/quad_batch.h"

#include <cstddef>

namespace platform::gl {

QuadBatch::QuadBatch() {
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vertexArray_);
    // Must be bound before the pointers below are set, since each one records the buffer bound at
    // that moment.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    constexpr GLsizei stride = sizeof(QuadVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised, so a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(QuadVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, distanceField)));
    glBindVertexArray(0);
}

QuadBatch::~QuadBatch() {
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vertexArray_);
}

void QuadBatch::Upload(const QuadList& quads, bool stream) {
    const auto& vertices = quads.Vertices();
    // Set before the early return, so that an empty list makes DrawUploaded draw nothing.
    vertexCount_ = vertices.size();
    if (vertices.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    if (stream || vertices.size() > capacity_) {
        if (vertices.size() > capacity_) capacity_ = vertices.size() * 2;
        // Gives the same buffer name a new store, so the vertex array stays valid.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(QuadVertex)), nullptr,
                     stream ? GL_STREAM_DRAW : GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(QuadVertex)),
                    vertices.data());
}

void QuadBatch::DrawUploaded() const {
    if (vertexCount_ == 0) return;
    glBindVertexArray(vertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertexCount_));
    glBindVertexArray(0);
}

}  // namespace platform::gl
