/*
 * Deforms a clone of the object's mesh with mass-and-spring particles. Set-up puts the clone in
 * the holder and keeps another mesh to read the rest shape from; each physics step then moves the
 * particles in world space, carries them back to local space, blends them with the rest shape by
 * height and writes the clone. OnStart and OnPhysicsStep both go through the set-up, and its
 * stored outcome decides whether later steps run.
 */
#include "game/jelly/old_jelly_mesh.h"
#include "host/assets/describe.h"

#include <algorithm>

#include "host/host.h"
#include "host/render/mesh_holder.h"
#include "host/scene/scene_object.h"

namespace NumberCubes {

bool OldJellyMesh::EnsureSetUp() {
    if (_setUp) return _usable;
    // Set before the checks, so a failed set-up is remembered too: the error is logged once and
    // later calls return false.
    _setUp = true;
    auto* holder = GetComponent<host::MeshHolder>();
    auto* meshRenderer = GetComponent<host::MeshRenderer>();
    host::Mesh* original = holder ? holder->SharedMesh() : nullptr;
    if (!original || !meshRenderer) {
        GetHost().Log().Error("OldJellyMesh: needs a MeshHolder with a mesh and a MeshRenderer on " +
                                 ObjectName());
        return false;
    }
    // When the holder already shows a copy of its own, showing the clone
    // drops that copy: keep the rest shape in one of ours.
    if (holder->HasOwnMesh()) {
        _restShape = original->Clone();
        original = _restShape.get();
    }
    OriginalMesh = host::Ref<host::Mesh>(original);
    host::Mesh& clone = holder->SetMesh(original->Clone());
    MeshClone = host::Ref<host::Mesh>(clone);
    renderer = host::Ref<host::MeshRenderer>(meshRenderer);

    const host::Mat4 toWorld = GetTransform().LocalToWorldMatrix();
    const std::vector<host::Vec3>& vertices = clone.Vertices();
    jv.clear();
    jv.reserve(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i)
        jv.emplace_back(static_cast<int>(i), host::Vec3(toWorld * host::Vec4(vertices[i], 1.0f)));
    vertexArray = vertices;
    _usable = true;
    return true;
}

void OldJellyMesh::OnStart() { EnsureSetUp(); }

void OldJellyMesh::OnPhysicsStep() {
    if (!EnsureSetUp()) return;
    host::Mesh* original = OriginalMesh.Get();
    host::Mesh* clone = MeshClone.Get();
    const host::MeshRenderer* meshRenderer = renderer.Get();
    // Both loops over vertices rely on this count: p.ID was given out as 0 to jv.size() - 1 and
    // indexes a buffer refilled from the original mesh.
    if (!original || !clone || !meshRenderer || original->VertexCount() != jv.size()) return;

    const host::Mat4 toWorld = GetTransform().LocalToWorldMatrix();
    if (!Jelly::IsInvertible(toWorld)) return;
    const host::Mat4 toLocal = GetTransform().WorldToLocalMatrix();
    const host::Bounds box = meshRenderer->WorldBounds();

    // A fresh copy of the rest shape every step (into the kept buffer).
    vertexArray.assign(original->Vertices().begin(), original->Vertices().end());
    for (JellyVertex& p : jv) {
        host::Vec3& vertex = vertexArray[static_cast<std::size_t>(p.ID)];
        const host::Vec3 rest = vertex;
        const host::Vec3 target(toWorld * host::Vec4(rest, 1.0f));
        p.Shake(target, Mass, stiffness, damping);
        const host::Vec3 local(toLocal * host::Vec4(p.Position, 1.0f));
        // Share of the simulated shape in the result: with Intensity 2, a target a quarter of the
        // way up the box gives 0.5, so the vertex goes halfway from rest to its particle. From
        // half the height upwards the clamp holds it at 1.
        const float k = std::clamp(Intensity * Jelly::HeightFraction(box, target.y), 0.0f, 1.0f);
        vertex = rest + (local - rest) * k;
    }
    clone->SetVertices(vertexArray);
}

const host::TypeDescription& OldJellyMesh::Describe() {
    static const host::TypeDescription type = host::DescribeType<OldJellyMesh>("OldJellyMesh")
                                                  .Field("Intensity", &OldJellyMesh::Intensity)
                                                  .Field("Mass", &OldJellyMesh::Mass)
                                                  .Field("stiffness", &OldJellyMesh::stiffness)
                                                  .Field("damping", &OldJellyMesh::damping)
                                                  .Build();
    return type;
}

}  // namespace NumberCubes
