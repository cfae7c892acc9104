#include "game/jelly/jelly_mesh.h"
#include "host/assets/describe.h"

#include "host/host.h"
#include "host/render/mesh_holder.h"
#include "host/scene/scene_object.h"

namespace NumberCubes {

void JellyMesh::OnCreate() {
    auto* holder = GetComponent<host::MeshHolder>();
    auto* renderer = GetComponent<host::MeshRenderer>();
    if (!holder || !renderer) {
        GetHost().Log().Error("JellyMesh: needs a MeshHolder and a MeshRenderer on " + ObjectName());
        return;
    }
    host::Mesh& mesh = holder->GetMesh();
    _mesh = host::Ref<host::Mesh>(mesh);
    _vertices = mesh.Vertices();
    _renderer = host::Ref<host::MeshRenderer>(renderer);

    const host::Mat4 toWorld = GetTransform().LocalToWorldMatrix();
    _jellyVertices.clear();
    _jellyVertices.reserve(_vertices.size());
    for (const host::Vec3& v : _vertices) _jellyVertices.emplace_back(v, host::Vec3(toWorld * host::Vec4(v, 1.0f)));
}

void JellyMesh::OnPhysicsStep() {
    host::Mesh* mesh = _mesh.Get();
    const host::MeshRenderer* renderer = _renderer.Get();
    if (!mesh || !renderer) {
        SetPhysicsStepsPaused(true);  // nothing to deform until enabled again
        return;
    }
    if (mesh->VertexCount() != _jellyVertices.size()) {
        // The particles were sized once; a mesh that changed its vertex
        // count can no longer be followed.
        if (!_reportedVertexCountChange)
            GetHost().Log().Error("JellyMesh: the mesh of " + ObjectName() +
                                     " changed its vertex count; it no longer wobbles");
        _reportedVertexCountChange = true;
        SetPhysicsStepsPaused(true);
        return;
    }

    Jelly::JellyStepInput input;
    input.localToWorld = GetTransform().LocalToWorldMatrix();
    // A flattened object (scale 0 on an axis) has no local space to write
    // back into; it keeps its vertices until it has volume again.
    if (!Jelly::IsInvertible(input.localToWorld)) return;
    input.worldToLocal = GetTransform().WorldToLocalMatrix();
    input.worldBounds = renderer->WorldBounds();
    input.damping = Jelly::DampingProfile::From(jellyness, elasticity, minCeilDamp, maxCeilDamp, minGap, maxGap, minDamp);
    const bool settled = Jelly::StepJellyVertices(_jellyVertices, _vertices, input);
    if (settled && !_atRest) Settle(input.localToWorld);
    else _atRest = settled;
    mesh->SetVertices(_vertices);
}

void JellyMesh::Settle(const host::Mat4& localToWorld) {
    for (std::size_t i = 0; i < _jellyVertices.size(); ++i) {
        JellyVertex& particle = _jellyVertices[i];
        particle.SetPosition(host::Vec3(localToWorld * host::Vec4(particle.OriginalVertexPosition(), 1.0f)));
        particle.SetVelocity(host::Vec3(0.0f));
        _vertices[i] = particle.OriginalVertexPosition();
    }
    _atRest = true;
    // The step has just read the world pose, so its next change is told.
    _poseWatch.Watch(GetTransform());
    SetPhysicsStepsPaused(true);
}

void JellyMesh::Wake() {
    _atRest = false;
    _poseWatch.Unwatch();
    SetPhysicsStepsPaused(false);
}

void JellyMesh::OnEnable() {
    // The pose may have changed while it was disabled.
    Wake();
}

void JellyMesh::OnDisable() { _poseWatch.Unwatch(); }

const host::TypeDescription& JellyMesh::Describe() {
    static const host::TypeDescription type = host::DescribeType<JellyMesh>("JellyMesh")
                                                  .Field("jellyness", &JellyMesh::jellyness)
                                                  .Field("elasticity", &JellyMesh::elasticity)
                                                  .Build();
    return type;
}

}  // namespace NumberCubes
