/*
 * Keeps a renderer's shared material and finds the mesh holder beside it, from which the world
 * bounds are worked out on each call.
 */
#include "host/render/mesh_renderer.h"

#include "host/assets/describe.h"
#include "host/render/mesh_holder.h"
#include "host/scene/scene_object.h"

namespace host {

void MeshRenderer::SetSharedMaterial(Material* material) {
    // Setting the material already held reports no change; a null one goes through even when none
    // is set.
    if (material && material == material_.Get()) return;
    material_ = Ref<Material>(material);
    NoteDrawChange(*this, DrawnState::Meshes);
}

MeshHolder* MeshRenderer::Holder() const {
    // Only a hit is kept: with no holder the search repeats at each call, so one added later is
    // found.
    if (MeshHolder* kept = holder_.Get()) return kept;
    MeshHolder* found = GetComponent<MeshHolder>();
    holder_ = Ref<MeshHolder>(found);
    return found;
}

Bounds MeshRenderer::WorldBounds() const {
    const MeshHolder* holder = Holder();
    const Mesh* mesh = holder ? holder->SharedMesh() : nullptr;
    if (!mesh) return Bounds{GetTransform().Position(), Vec3(0.0f)};
    return mesh->GetBounds().Transformed(GetTransform().LocalToWorldMatrix());
}

const TypeDescription& MeshRenderer::Describe() {
    static const TypeDescription type =
        DescribeType<MeshRenderer>("MeshRenderer").Field("material", &MeshRenderer::material_).Build();
    return type;
}

}  // namespace host
