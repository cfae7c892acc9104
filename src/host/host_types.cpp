/*
 * Fills a registry with the host layer's kinds, each class supplying its own description through a
 * static Describe. No state is kept here, so every registry passed in is filled independently.
 */
#include "host/host_types.h"

#include "host/assets/type_registry.h"
#include "host/animation/animator.h"
#include "host/animation/animator_controller.h"
#include "host/physics/collider.h"
#include "host/physics/rigid_body.h"
#include "host/render/camera.h"
#include "host/render/light.h"
#include "host/render/material.h"
#include "host/render/mesh.h"
#include "host/render/mesh_holder.h"
#include "host/render/mesh_renderer.h"
#include "host/ui/button.h"
#include "host/ui/canvas.h"
#include "host/ui/dropdown.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"

namespace host {

void RegisterHostTypes(TypeRegistry& types) {
    // A new kind in this layer needs its header above and a line here before assets can name it
    // through this registry.
    types.Add(Collider::Describe());
    types.Add(BoxCollider::Describe());
    types.Add(RigidBody::Describe());
    types.Add(Camera::Describe());
    types.Add(Light::Describe());
    types.Add(Material::Describe());
    types.Add(Mesh::Describe());
    types.Add(MeshHolder::Describe());
    types.Add(MeshRenderer::Describe());
    types.Add(Button::Describe());
    types.Add(Canvas::Describe());
    // CanvasGroup and TouchRaycaster have no include named after them; they arrive through another
    // header above, so check this list before removing one.
    types.Add(CanvasGroup::Describe());
    types.Add(TouchRaycaster::Describe());
    types.Add(Dropdown::Describe());
    types.Add(Graphic::Describe());
    types.Add(Image::Describe());
    types.Add(TextLabel::Describe());
    types.Add(RectTransform::Describe());
    types.Add(Animator::Describe());
    types.Add(AnimatorController::Describe());
}

}  // namespace host
