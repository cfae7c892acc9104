#pragma once

#include "platform/gl/gl_api.h"

#include "platform/gl/quad_vertices.h"

namespace platform::gl {

// Streams a QuadList to the GPU and draws it with one call.
class QuadBatch {
public:
    QuadBatch();
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    // Draws every quad of the list with the bound program; false (no draw
    // call) when the list is empty.
    bool Draw(const QuadList& quads);

private:
    GLuint vertexArray_ = 0;
    GLuint buffer_ = 0;
    std::size_t capacity_ = 0;  // vertices
};

}  // namespace platform::gl
