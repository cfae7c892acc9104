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

// Instances of meshes on the GPU, drawn in runs that share a mesh. The store
// is kept from frame to frame, so a frame writes only what changed.
class InstanceBuffer {
public:
    InstanceBuffer();
    ~InstanceBuffer();
    InstanceBuffer(const InstanceBuffer&) = delete;
    InstanceBuffer& operator=(const InstanceBuffer&) = delete;

    // Replaces every instance. With `stream`, a fresh store is taken each
    // time (the GPU may still read the last one): for what changes every
    // frame.
    void Upload(std::span<const MeshInstance> instances, bool stream = false);
    // Writes instances from index `first` on, within what was uploaded.
    void Write(std::size_t first, std::span<const MeshInstance> instances);
    // Points the instance attributes of the bound vertex array at the
    // instances from `first` on.
    void BindFrom(std::size_t first) const;

private:
    GLuint buffer_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace platform::gl
