#pragma once

#include <cstddef>

#include "platform/gl/gl_api.h"

#include "platform/gl/quad_vertices.h"

namespace platform::gl {

// A QuadList on the GPU, drawn with one call. What was uploaded stays there
// until the next upload, so quads that did not change are drawn again
// without being sent again.
class QuadBatch {
public:
    QuadBatch();
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    // Replaces the quads on the GPU. With `stream`, a fresh store is taken
    // when the GPU may still read the last one (quads that change every
    // frame).
    void Upload(const QuadList& quads, bool stream = false);
    std::size_t UploadedQuads() const { return vertexCount_ / 6; }
    // Draws the uploaded quads with the bound program, when there are any.
    void DrawUploaded() const;

private:
    GLuint vertexArray_ = 0;
    GLuint buffer_ = 0;
    std::size_t capacity_ = 0;  // vertices
    std::size_t vertexCount_ = 0;
};

}  // namespace platform::gl
