#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "host/core/ref.h"
#include "host/render/mesh.h"
#include "platform/gl/gl_api.h"

namespace platform::gl {

// A mesh on the GPU: one vertex array (interleaved positions and normals)
// and its triangle indices.
struct GpuMesh {
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
};

// The host's meshes on the GPU, keyed by object identity. A mesh is uploaded
// the first time it is drawn and again only when its version changes (the
// jelly deforms its cube's own copy every frame it moves); meshes that no
// longer exist give their buffers back at Sweep.
class MeshCache {
public:
    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // The mesh ready to draw, uploaded when it is new or changed.
    const GpuMesh& Prepare(const host::Mesh& mesh);
    // Frees the buffers of meshes that were destroyed.
    void Sweep();

    std::size_t Size() const { return entries_.size(); }
    // Uploads since the cache was made.
    std::uint64_t UploadCount() const { return uploads_; }

private:
    struct Entry {
        host::Ref<host::Mesh> mesh;
        std::uint64_t version = 0;
        std::size_t vertexCapacity = 0;
        std::size_t indexCapacity = 0;
        GpuMesh gpu;
    };
    void Upload(const host::Mesh& mesh, Entry& entry);
    static void Free(Entry& entry);

    std::unordered_map<host::ObjectId, Entry> entries_;
    std::vector<float> scratch_;
    std::uint64_t uploads_ = 0;
};

}  // namespace platform::gl
