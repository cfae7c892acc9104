#pragma once

#include <cstddef>
#include <span>

#include "platform/gl/gl_api.h"

#include "host/math.h"
#include "host/render/color.h"

namespace platform::gl {

// What the lit shader takes per instance of a mesh (attributes 2 to 9).
struct MeshInstance {
    host::Mat4 model{1.0f};
    glm::mat3 normalMatrix{1.0f};
    host::Color color{1.0f};
};

// The instances of a frame's meshes on the GPU: written each frame, then
// drawn in runs that share a mesh.
class InstanceBuffer {
public:
    InstanceBuffer();
    ~InstanceBuffer();
    InstanceBuffer(const InstanceBuffer&) = delete;
    InstanceBuffer& operator=(const InstanceBuffer&) = delete;

    // Makes room for `count` instances; what was written before is gone.
    void Reset(std::size_t count);
    // Writes instances from index `first` on (within the room made).
    void Write(std::size_t first, std::span<const MeshInstance> instances);
    // Points the instance attributes of the bound vertex array at the
    // instances from `first` on.
    void BindFrom(std::size_t first) const;

private:
    GLuint buffer_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace platform::gl
