/*
 * Switches an object between a shared mesh and one it owns. shared_ names the mesh shown in both
 * cases, so SetMesh points it at own_ as well.
 */
#include "host/render/mesh_holder.h"

#include "host/assets/describe.h"
#include "host/host.h"

namespace host {

void MeshHolder::SetSharedMesh(Mesh* mesh) {
    // Going on would destroy the very mesh being asked for, since own_ is reset below.
    if (own_ && mesh == own_.get()) return;
    shared_ = Ref<Mesh>(mesh);
    own_.reset();
    NoteDrawChange(*this, DrawnState::Meshes);
}

Mesh& MeshHolder::GetMesh() {
    if (own_) return *own_;
    const Mesh* shared = shared_.Get();
    return SetMesh(shared ? shared->Clone() : std::make_unique<Mesh>());
}

Mesh& MeshHolder::SetMesh(std::unique_ptr<Mesh> mesh) {
    // An earlier own mesh is destroyed here, ending references to it; `mesh` must not be null.
    own_ = std::move(mesh);
    // Its changes are then noted in this host alone (it goes before the host).
    if (!own_->FindHost()) own_->SetHost(GetHost());
    shared_ = Ref<Mesh>(own_.get());
    NoteDrawChange(*this, DrawnState::Meshes);
    return *own_;
}

const TypeDescription& MeshHolder::Describe() {
    static const TypeDescription type = DescribeType<MeshHolder>("MeshHolder").Field("mesh", &MeshHolder::shared_).Build();
    return type;
}

}  // namespace host
