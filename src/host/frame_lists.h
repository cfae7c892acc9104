#pragma once

#include "host/render/render_lists.h"
#include "host/scene/component_view.h"
#include "host/scene/frame_lists.h"
#include "host/ui/ui_lists.h"

namespace host {

// The frame lists by name, as the host shows them (Host::Frame()): the
// components each frame callback goes to, and what a renderer draws. Each
// holds the components enabled on active objects, in hierarchy order; the
// lists themselves, and how a kind joins one, are in scene/frame_lists.h.
//
//   Starting()         not started yet.
//   Updating()         types that override OnUpdate.
//   PhysicsStepping()  types that override OnPhysicsStep and are not paused.
//   Renderers()        MeshRenderers: what a frame renderer draws in the world.
//   Canvases()         Canvases (a renderer sorts them by SortingOrder).
//   Graphics()         Images and TextLabels, under canvases or in the world.
//   TextLabels()       TextLabels alone (world text has no canvas).
//   Lights()           Lights: what lights the world a renderer draws.
//
// The views show the lists as they are now; see ComponentView.
class FrameLists {
public:
    explicit FrameLists(const FrameListStore& lists) : lists_(&lists) {}

    ComponentView<Component> Starting() const { return lists_->View<StartingList>(); }
    ComponentView<Component> Updating() const { return lists_->View<UpdatingList>(); }
    ComponentView<Component> PhysicsStepping() const { return lists_->View<PhysicsSteppingList>(); }
    ComponentView<MeshRenderer> Renderers() const { return lists_->View<RendererList>(); }
    ComponentView<Canvas> Canvases() const { return lists_->View<CanvasList>(); }
    ComponentView<Graphic> Graphics() const { return lists_->View<GraphicList>(); }
    ComponentView<TextLabel> TextLabels() const { return lists_->View<TextLabelList>(); }
    ComponentView<Light> Lights() const { return lists_->View<LightList>(); }
    // Any list, by its tag (FrameList<T>), such as one a higher layer declares.
    template <class List>
    ComponentView<typename List::Element> Of() const {
        return lists_->View<List>();
    }

private:
    const FrameListStore* lists_;
};

}  // namespace host
