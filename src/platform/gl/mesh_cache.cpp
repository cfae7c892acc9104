/*
 * Keeps a set of GL buffers per host mesh and brings it up to date on demand. Prepare creates the
 * objects the first time it meets a mesh and afterwards compares versions to decide on an upload;
 * Upload interleaves the data in a scratch array that the entries share. Sweep drops the entries
 * whose mesh is gone. The GL context must be current for these calls and for the destructor.
 */
#include "platform/gl/mesh_cache.h"

namespace platform::gl {

MeshCache::~MeshCache() {
    for (auto& [id, entry] : entries_) Free(entry);
}

const GpuMesh& MeshCache::Prepare(const host::Mesh& mesh) {
    auto [it, added] = entries_.try_emplace(mesh.Id());
    Entry& entry = it->second;
    if (added) {
        // Ref is made from a non-const pointer, hence the cast; the cache does not change the mesh
        // and just asks the reference whether it is still alive.
        entry.mesh = host::Ref<host::Mesh>(const_cast<host::Mesh*>(&mesh));
        glGenVertexArrays(1, &entry.gpu.vertexArray);
        glGenBuffers(1, &entry.gpu.vertexBuffer);
        glGenBuffers(1, &entry.gpu.indexBuffer);
        glBindVertexArray(entry.gpu.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, entry.gpu.vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.gpu.indexBuffer);
        constexpr GLsizei stride = 6 * sizeof(float);
        glEnableVertexAttribArray(0);
        // The vertex array records the buffer bound to GL_ARRAY_BUFFER at this call, so the
        // binding above has to come first. A vertex is 24 bytes, with the normal at byte 12.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
        glBindVertexArray(0);
        Upload(mesh, entry);
    } else if (entry.version != mesh.Version()) {
        Upload(mesh, entry);
    }
    // unordered_map keeps references to its elements through a rehash, so the result holds until
    // the entry is erased.
    return entry.gpu;
}

void MeshCache::Upload(const host::Mesh& mesh, Entry& entry) {
    const auto& vertices = mesh.Vertices();
    const auto& normals = mesh.Normals();
    // Normals that do not match the vertices one to one are ignored as a whole.
    const bool hasNormals = normals.size() == vertices.size();
    scratch_.resize(vertices.size() * 6);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        float* v = &scratch_[i * 6];
        v[0] = vertices[i].x, v[1] = vertices[i].y, v[2] = vertices[i].z;
        const host::Vec3 n = hasNormals ? normals[i] : host::Vec3(0.0f);  // the shader lights it head-on
        v[3] = n.x, v[4] = n.y, v[5] = n.z;
    }
    const auto& indices = mesh.Indices();
    // The vertex array holds the index buffer binding.
    glBindVertexArray(entry.gpu.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, entry.gpu.vertexBuffer);
    const auto vertexBytes = static_cast<GLsizeiptr>(scratch_.size() * sizeof(float));
    // The capacity is the exact count of the last upload, so shrinking from 24 vertices to 20
    // allocates anew as well; an equal count overwrites the storage in place.
    if (vertices.size() != entry.vertexCapacity) {
        glBufferData(GL_ARRAY_BUFFER, vertexBytes, scratch_.data(), GL_DYNAMIC_DRAW);
        entry.vertexCapacity = vertices.size();
    } else if (vertexBytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, scratch_.data());
    }
    const auto indexBytes = static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t));
    if (indices.size() != entry.indexCapacity) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, indices.data(), GL_STATIC_DRAW);
        entry.indexCapacity = indices.size();
    } else if (indexBytes > 0) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, indexBytes, indices.data());
    }
    glBindVertexArray(0);
    entry.gpu.indexCount = static_cast<GLsizei>(indices.size());
    entry.version = mesh.Version();
    ++uploads_;
}

void MeshCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.mesh.IsAlive()) {
            ++it;
            continue;
        }
        // Entry has no destructor that releases GL objects, so they go before the erase.
        Free(it->second);
        it = entries_.erase(it);
    }
}

void MeshCache::Free(Entry& entry) {
    glDeleteBuffers(1, &entry.gpu.vertexBuffer);
    glDeleteBuffers(1, &entry.gpu.indexBuffer);
    glDeleteVertexArrays(1, &entry.gpu.vertexArray);
}

}  // namespace platform::gl
