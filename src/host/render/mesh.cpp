/*
 * Keeps a mesh's positions, normals and triangles consistent with each other and tells renderers
 * when its data changes. Vertices come first: normals and indices are checked against their count,
 * and the indices in turn set the fewest vertices a later call may give. A copy remembers its
 * original and the version at which the two matched; changing the data of either breaks that
 * match, and setting equal vertices again can restore it.
 */
#include "host/render/mesh.h"

#include <algorithm>

#include <fmt/format.h>

#include "host/assets/describe.h"
#include "host/core/errors.h"

namespace host {

// Renderers and holders that show it, and its copies, now show nothing or
// their own data. (A new mesh needs no note: nothing draws it before a
// holder is given it, which notes.)
Mesh::~Mesh() { NoteDrawChange(*this, DrawnState::Meshes); }

void Mesh::SetVertices(std::span<const Vec3> vertices) {
    if (vertices.size() < vertexCountNeeded_)
        throw HostError(fmt::format("Mesh '{}': {} vertices, but the triangles use {}", Name(), vertices.size(),
                                    vertexCountNeeded_));
    // The same positions again (a jelly at rest writes them every step) are
    // no change: the version stays, so nothing is uploaded again.
    if (vertices.size() == vertices_.size() && std::equal(vertices.begin(), vertices.end(), vertices_.begin())) return;
    // Read before the reset below, so NoteDataChanged can still tell that a sharing ended.
    const bool wasSame = originalVersion_ != 0;
    vertices_.assign(vertices.begin(), vertices.end());
    if (!normals_.empty() && normals_.size() != vertices_.size()) normals_.clear();
    RecalculateBounds();
    // A copy whose vertices went back to its original's (a jelly come to
    // rest) matches it again; its normals and triangles never changed.
    originalVersion_ = 0;
    if (const Mesh* original = original_.Get(); original && original->vertices_ == vertices_ &&
                                                original->normals_ == normals_ && original->indices_ == indices_)
        originalVersion_ = original->version_;
    NoteDataChanged(wasSame);
}

// Zero marks no match, and a change to the original raises its version past the one remembered.
// For a copy taken at version 3, SetNormals on the original makes it 4, and this returns nullptr
// without comparing arrays.
const Mesh* Mesh::SameDataAs() const {
    const Mesh* original = original_.Get();
    return original && originalVersion_ != 0 && original->version_ == originalVersion_ ? original : nullptr;
}

// Even equal normals end the sharing with the original; only a later SetVertices that changes the
// positions compares the data again.
void Mesh::SetNormals(std::span<const Vec3> normals) {
    if (!normals.empty() && normals.size() != vertices_.size())
        throw HostError(fmt::format("Mesh '{}': {} normals for {} vertices", Name(), normals.size(), vertices_.size()));
    normals_.assign(normals.begin(), normals.end());
    const bool wasSame = originalVersion_ != 0;
    ++version_;
    originalVersion_ = 0;
    NoteDataChanged(wasSame);
}

void Mesh::RecalculateNormals() {
    normals_.assign(vertices_.size(), Vec3(0.0f));
    for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
        const std::uint32_t a = indices_[t], b = indices_[t + 1], c = indices_[t + 2];
        // The cross product's length is twice the triangle's area, so larger triangles pull a
        // shared vertex's normal further towards their own.
        const Vec3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        normals_[a] += face;
        normals_[b] += face;
        normals_[c] += face;
    }
    for (Vec3& n : normals_) {
        const float length = glm::length(n);
        // A vertex that no triangle uses, or only triangles of zero area, gets a zero normal
        // instead of a division by zero.
        n = length > 0.0f ? n / length : Vec3(0.0f);
    }
    const bool wasSame = originalVersion_ != 0;
    ++version_;
    originalVersion_ = 0;
    NoteDataChanged(wasSame);
}

void Mesh::SetIndices(std::span<const std::uint32_t> indices) {
    if (indices.size() % 3 != 0)
        throw HostError(fmt::format("Mesh '{}': {} indices is not a whole number of triangles", Name(), indices.size()));
    std::uint32_t needed = 0;
    for (std::uint32_t i : indices) {
        if (i >= vertices_.size())
            throw HostError(fmt::format("Mesh '{}': index {} is out of range for {} vertices", Name(), i,
                                        vertices_.size()));
        // Indices 0, 1, 2, 0, 2, 3 give 4, so SetVertices then refuses three vertices. Nothing is
        // stored until every index has passed, so a throw leaves the mesh as it was.
        needed = std::max(needed, i + 1);
    }
    indices_.assign(indices.begin(), indices.end());
    vertexCountNeeded_ = needed;
    ++version_;
    originalVersion_ = 0;
    NoteDrawChange(*this, DrawnState::Meshes);  // a mesh without triangles is not drawn
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds{};
    } else {
        // Starting from the first vertex keeps the origin out of the box: x from 2 to 6 gives
        // centre 4 and extent 2.
        Vec3 lo = vertices_.front(), hi = vertices_.front();
        for (const Vec3& v : vertices_) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        bounds_ = Bounds::FromMinMax(lo, hi);
    }
    ++version_;
    if (cloned_) NoteDrawChange(*this, DrawnState::Meshes);  // its copies no longer share its data
}

std::unique_ptr<Mesh> Mesh::Clone() const {
    auto copy = std::make_unique<Mesh>();
    copy->SetName(Name() + " (copy)");
    copy->vertices_ = vertices_;
    copy->normals_ = normals_;
    copy->indices_ = indices_;
    copy->vertexCountNeeded_ = vertexCountNeeded_;
    copy->bounds_ = bounds_;
    copy->original_ = Ref<Mesh>(const_cast<Mesh*>(this));
    // This is the original's version; the copy's own starts at 0.
    copy->originalVersion_ = version_;
    cloned_ = true;
    return copy;
}

std::unique_ptr<Mesh> MakeUnitCubeMesh() {
    struct Face {
        Vec3 normal, u, v;  // u x v = normal, so corners run counter-clockwise
    };
    const Face faces[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    std::vector<Vec3> vertices, normals;
    std::vector<std::uint32_t> indices;
    for (const Face& f : faces) {
        const auto base = static_cast<std::uint32_t>(vertices.size());
        const Vec3 c = f.normal * 0.5f;
        for (const auto& [su, sv] : {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}) {
            // For the first face c is (0.5, 0, 0), and its first corner lands on (0.5, -0.5,
            // -0.5).
            vertices.push_back(c + f.u * su + f.v * sv);
            normals.push_back(f.normal);
        }
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    }
    auto mesh = std::make_unique<Mesh>();
    mesh->SetName("Cube");
    mesh->SetVertices(vertices);
    mesh->SetNormals(normals);
    mesh->SetIndices(indices);
    return mesh;
}

// Loading fills the fields without the setters, so they are emptied and set again. Left in place,
// the vertices would equal themselves in SetVertices, which would return before computing the
// bounds. Vertices go first because the other two are checked against their count.
void Mesh::OnLoaded() {
    const std::vector<Vec3> vertices = std::move(vertices_);
    const std::vector<Vec3> normals = std::move(normals_);
    const std::vector<std::uint32_t> indices = std::move(indices_);
    vertices_.clear();
    normals_.clear();
    indices_.clear();
    vertexCountNeeded_ = 0;
    SetVertices(vertices);
    SetIndices(indices);
    if (normals.empty()) RecalculateNormals();
    else SetNormals(normals);
}

const TypeDescription& Mesh::Describe() {
    static const TypeDescription type = DescribeType<Mesh>("Mesh")
                                            .Field("vertices", &Mesh::vertices_)
                                            .Field("normals", &Mesh::normals_)
                                            .Field("indices", &Mesh::indices_)
                                            .Build();
    return type;
}

}  // namespace host
