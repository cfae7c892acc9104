#pragma once

#include <vector>

#include "game/jelly/jelly_math.h"
#include "host/core/ref.h"
#include "host/render/mesh.h"
#include "host/render/mesh_renderer.h"
#include "host/scene/component.h"
#include "host/scene/transform_watch.h"

namespace host {
class TypeDescription;
}

namespace NumberCubes {

// Makes a cube look soft: every vertex is a damped spring particle in world
// space, pulled each physics step towards where the undeformed mesh puts it.
// The damping grows with the vertex's height in the object, so the bottom
// stays firm and the top wobbles. Deforms the object's own copy of its mesh,
// never the shared asset.
//
// Needs a MeshHolder and a MeshRenderer on the same object; without them it
// logs an error at creation and does nothing.
//
// A jelly whose particles have all settled on their targets (SettledOn in
// jelly_math.h) is at rest: its particles are placed exactly on the rest
// shape, the mesh shows the undeformed vertices, and it leaves the physics
// step until the world pose of its object changes (it moves, is scaled as it
// eats or is eaten, or something above it does), or it is enabled again.
// Only a moving pose sets particles in motion, so nothing is lost.

class JellyMesh : public host::Component {
public:
    static const host::TypeDescription& Describe();
    using JellyVertex = Jelly::JellyVertex;

    static constexpr float minGap = 0.0f;
    static constexpr float maxGap = 1.0f;
    static constexpr float minCeilDamp = 0.6f;
    static constexpr float maxCeilDamp = 0.9f;
    static constexpr float minDamp = 0.2f;

    // How loose the top is, 0 to 1 (values outside act as the nearest end).
    float jellyness = 0.5f;
    // How much firmer the bottom is than the top, 0 to 1.
    float elasticity = 0.4f;

    const std::vector<JellyVertex>& JellyVertices() const { return _jellyVertices; }
    // Settled on the rest shape, its steps paused (see above).
    bool AtRest() const { return _atRest; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnPhysicsStep() override;
    void OnDisable() override;

private:
    // Places every particle on its target and pauses the steps.
    void Settle(const host::Mat4& localToWorld);
    void Wake();
    static void WakeFromWatch(void* jelly) { static_cast<JellyMesh*>(jelly)->Wake(); }

    host::Ref<host::Mesh> _mesh;
    host::Ref<host::MeshRenderer> _renderer;
    std::vector<JellyVertex> _jellyVertices;
    std::vector<host::Vec3> _vertices;
    bool _reportedVertexCountChange = false;
    bool _atRest = false;
    host::TransformWatch _poseWatch{&JellyMesh::WakeFromWatch, this};
};

}  // namespace NumberCubes
