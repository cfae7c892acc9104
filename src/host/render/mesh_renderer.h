#pragma once

#include "host/core/ref.h"
#include "host/render/bounds.h"
#include "host/render/draw_changes.h"
#include "host/render/material.h"
#include "host/render/render_lists.h"
#include "host/scene/component.h"

namespace host {

class MeshHolder;
class TypeDescription;

// Draws the mesh of the MeshHolder on the same object with a material. The
// material is shared: setting it does not copy it, and changing the material
// asset changes every renderer that uses it.
class MeshRenderer final : public Component {
public:
    using FrameListsJoined = JoinsFrameLists<RendererList>;
    // Authored: "material" (the shared material, an asset).
    static const TypeDescription& Describe();

    MeshRenderer() = default;
    explicit MeshRenderer(Material* material) : material_(material) {}

    Material* SharedMaterial() const { return material_.Get(); }
    void SetSharedMaterial(Material* material);

    // The world-space axis-aligned box around the shown mesh; an empty box at
    // the object's position when there is no mesh.
    Bounds WorldBounds() const;

    // The MeshHolder on the same object, or nullptr; found once and kept
    // while it lives (renderers ask every frame).
    MeshHolder* Holder() const;

protected:
    // A renderer at the address of another is another one.
    void OnCreate() override { NoteDrawChange(*this, DrawnState::Meshes); }
    void OnDestroy() override { NoteDrawChange(*this, DrawnState::Meshes); }

private:
    Ref<Material> material_;
    mutable Ref<MeshHolder> holder_;
};

}  // namespace host
