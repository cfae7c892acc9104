#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "host/assets/asset.h"
#include "host/core/ref.h"
#include "host/math.h"
#include "host/render/bounds.h"
#include "host/render/draw_changes.h"

namespace host {

class TypeDescription;

// Triangles: vertex positions and normals, and three indices per triangle.
// Setting the vertices recomputes the bounds. Every change bumps Version(),
// so a renderer knows when to upload again; setting the vertices it already
// has changes nothing. What decides which mesh a renderer draws (the
// triangles, whether a copy still shares its original's data, the mesh
// itself going) is noted in DrawnState::Meshes (host/render/draw_changes.h);
// a deforming copy's vertices are not.
class Mesh : public Asset {
public:
    // Authored ("kind": "Mesh"): "vertices" ([x, y, z] each), "indices"
    // (three per triangle) and "normals" (one per vertex; when left out they
    // are computed as RecalculateNormals does).
    static const TypeDescription& Describe();

    Mesh() = default;
    ~Mesh() override;

    const std::vector<Vec3>& Vertices() const { return vertices_; }
    std::size_t VertexCount() const { return vertices_.size(); }
    // Reuses the storage when the count stays the same (no allocation).
    // Throws HostError when fewer vertices than the indices need; normals
    // are dropped when their count no longer matches.
    void SetVertices(std::span<const Vec3> vertices);

    const std::vector<Vec3>& Normals() const { return normals_; }
    // Empty, or one per vertex (else HostError).
    void SetNormals(std::span<const Vec3> normals);
    // Smooth normals: per vertex, the normalised sum of its triangles' faces.
    void RecalculateNormals();

    const std::vector<std::uint32_t>& Indices() const { return indices_; }
    // Throws HostError unless a multiple of 3, each below the vertex count.
    void SetIndices(std::span<const std::uint32_t> indices);

    const Bounds& GetBounds() const { return bounds_; }
    void RecalculateBounds();

    std::uint64_t Version() const { return version_; }

    // A separate mesh with the same data, named "<name> (copy)".
    std::unique_ptr<Mesh> Clone() const;
    // The mesh this one was cloned from, while the two hold the same data
    // (also again, once a copy's vertices are set back to the original's):
    // a renderer can draw both from one upload. nullptr once they differ or
    // the original is gone.
    const Mesh* SameDataAs() const;

    // After loading: the authored data goes through the setters' checks,
    // and the bounds follow.
    void OnLoaded() override;

private:
    std::vector<Vec3> vertices_;
    std::vector<Vec3> normals_;
    std::vector<std::uint32_t> indices_;
    std::uint32_t vertexCountNeeded_ = 0;  // highest index + 1
    Bounds bounds_;
    std::uint64_t version_ = 0;
    // What Clone() was called on, and its version while this copy matches it
    // (0: it does not).
    Ref<Mesh> original_;
    std::uint64_t originalVersion_ = 0;
    // Copies were made of it: its changes end their sharing.
    mutable bool cloned_ = false;

    // After a change of the data: whether SameDataAs() may now answer
    // otherwise, for this mesh or its copies.
    void NoteDataChanged(bool wasSame) const {
        if (wasSame || cloned_ || originalVersion_ != 0) NoteDrawChange(*this, DrawnState::Meshes);
    }
};

// A cube of edge 1 centred on the origin: 24 vertices (four per face, so
// each face has its own flat normal) and 12 triangles, counter-clockwise
// seen from outside.
std::unique_ptr<Mesh> MakeUnitCubeMesh();

}  // namespace host
