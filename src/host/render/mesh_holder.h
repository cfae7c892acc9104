#pragma once

#include <memory>

#include "host/core/ref.h"
#include "host/render/draw_changes.h"
#include "host/render/mesh.h"
#include "host/scene/component.h"

namespace host {

class TypeDescription;

// Holds the mesh an object shows. The shared mesh is usually an asset used
// by many objects; GetMesh() gives this object a copy of its own on first
// request (changing it leaves the shared mesh and the other objects alone).
// A copy belongs to the holder and goes with it.
class MeshHolder final : public Component {
public:
    // Authored: "mesh" (the shared mesh, an asset).
    static const TypeDescription& Describe();

    MeshHolder() = default;
    explicit MeshHolder(Mesh* sharedMesh) : shared_(sharedMesh) {}

    // The mesh shown: the shared asset, or this object's copy once made.
    // nullptr when none is set (or the asset was unloaded).
    Mesh* SharedMesh() const { return shared_.Get(); }
    // Shows another mesh; a copy made before is dropped.
    void SetSharedMesh(Mesh* mesh);

    // This object's own mesh: made on first request as a copy of the shared
    // mesh (an empty mesh when there is none), and shown from then on.
    Mesh& GetMesh();
    // Shows `mesh`, owned by this holder from now on (and by its host, when
    // the mesh has none).
    Mesh& SetMesh(std::unique_ptr<Mesh> mesh);
    bool HasOwnMesh() const { return own_ != nullptr; }

protected:
    // A renderer on its object finds its holder again.
    void OnCreate() override { NoteDrawChange(*this, DrawnState::Meshes); }
    void OnDestroy() override { NoteDrawChange(*this, DrawnState::Meshes); }

private:
    Ref<Mesh> shared_;
    std::unique_ptr<Mesh> own_;
};

}  // namespace host
