#pragma once

#include <memory>
#include <vector>

#include "game/jelly/jelly_math.h"
#include "host/core/ref.h"
#include "host/render/mesh.h"
#include "host/render/mesh_renderer.h"
#include "host/scene/component.h"

namespace host {
class TypeDescription;
}

namespace NumberCubes {

// The earlier jelly variant: particles with mass, stiffness and damping, and
// a blend by height between the rest shape and the simulated one (the bottom
// never moves, the top follows the particles by Intensity). Replaces the
// object's shown mesh with a copy of it, which it deforms.
//
// Needs a MeshHolder with a mesh and a MeshRenderer on the same object;
// without them it logs an error and does nothing.
class OldJellyMesh : public host::Component {
public:
    static const host::TypeDescription& Describe();
    using JellyVertex = Jelly::OldJellyVertex;

    float Intensity = 1.0f;
    float Mass = 1.0f;
    float stiffness = 1.0f;
    float damping = 0.75f;

    host::Ref<host::Mesh> OriginalMesh;
    host::Ref<host::Mesh> MeshClone;
    host::Ref<host::MeshRenderer> renderer;
    std::vector<JellyVertex> jv;
    std::vector<host::Vec3> vertexArray;

protected:
    void OnStart() override;
    void OnPhysicsStep() override;

private:
    // Builds the particles once, before the first frame or the first
    // physics step, whichever the host runs first.
    bool EnsureSetUp();

    std::unique_ptr<host::Mesh> _restShape;
    bool _setUp = false;
    bool _usable = false;
};

}  // namespace NumberCubes
