#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/scene/component.h"
#include "host/scene/component_view.h"

namespace host {

class Canvas;
class Graphic;
class Light;
class MeshRenderer;
class TextLabel;

// The components a frame visits, so that it costs in proportion to them and
// not to the size of the scenes. Each list holds components that are enabled
// on an object active in the hierarchy (OnEnable has run, OnDisable has not
// since), in the order the lifecycle calls them: depth first, parents before
// children, roots in scene order, scenes in load order and the persistent
// scene last, and within one object in the order the components were added.
//
// The scene tree keeps them up to date as objects are attached, re-parented,
// activated, deactivated, enabled, disabled and destroyed; a list is put back
// in order when it is next read, at a cost in proportion to its length.
//
//   Starting()         not started yet: the next update phase starts them
//                      (every component, whatever it overrides, so that
//                      HasStarted turns true in order).
//   Updating()         types that override OnUpdate.
//   PhysicsStepping()  types that override OnPhysicsStep, but for those
//                      whose physics steps are paused.
//   Renderers()        MeshRenderers: what a frame renderer draws in the world.
//   Canvases()         Canvases (a renderer sorts them by SortingOrder).
//   Graphics()         Images and TextLabels, under canvases or in the world.
//   TextLabels()       TextLabels alone (world text has no canvas).
//   Lights()           Lights: what lights the world a renderer draws.
//
// The views show the lists as they are now; see ComponentView.
class FrameLists {
public:
    enum class List : std::uint8_t {
        Starting,
        Updating,
        PhysicsStepping,
        Renderers,
        Canvases,
        Graphics,
        TextLabels,
        Lights
    };

    FrameLists() = default;
    FrameLists(const FrameLists&) = delete;
    FrameLists& operator=(const FrameLists&) = delete;

    ComponentView<Component> Starting() const { return View<Component>(List::Starting); }
    ComponentView<Component> Updating() const { return View<Component>(List::Updating); }
    ComponentView<Component> PhysicsStepping() const { return View<Component>(List::PhysicsStepping); }
    ComponentView<MeshRenderer> Renderers() const { return View<MeshRenderer>(List::Renderers); }
    ComponentView<Canvas> Canvases() const { return View<Canvas>(List::Canvases); }
    ComponentView<Graphic> Graphics() const { return View<Graphic>(List::Graphics); }
    ComponentView<TextLabel> TextLabels() const { return View<TextLabel>(List::TextLabels); }
    ComponentView<Light> Lights() const { return View<Light>(List::Lights); }

    // --- for the scene tree ---------------------------------------------------------
    // What the lists need to know of type T, found once per type.
    template <class T>
    static detail::FrameTraits TraitsOf(const T& component) {
        static const detail::FrameTraits traits = MakeTraits(component, detail::CallbackProbe::FrameCallbacksOf<T>());
        return traits;
    }
    // A component was attached.
    static void Classify(Component& component, detail::FrameTraits traits) { component.frame_.traits = traits; }
    // OnEnable is about to run / OnDisable is about to run or it is dying.
    void Enabled(Component& component);
    void Disabled(Component& component);
    // OnStart is about to run.
    void Started(Component& component);
    // An enabled component's physics steps were paused or resumed.
    void PhysicsStepsPausedChanged(Component& component);
    // Its object, or one above it, moved in the hierarchy.
    void Moved(Component& component);
    // Copies a list, in order, for a phase to walk while callbacks change it.
    void Snapshot(List list, std::vector<Component*>& out) const;

private:
    static constexpr std::size_t kCount = static_cast<std::size_t>(detail::kFrameListCount);

    struct Ordered {
        std::vector<Component*> items;    // in order; null where one was removed
        std::vector<Component*> pending;  // added since, in no order; null where removed
        std::size_t holes = 0;
        std::size_t pendingHoles = 0;
    };

    template <class T>
    ComponentView<T> View(List list) const {
        Flush(list);
        return ComponentView<T>(lists_[Index(list)].items);
    }
    static detail::FrameTraits MakeTraits(const Component& component, std::uint8_t frameCallbacks);
    static constexpr std::size_t Index(List list) { return static_cast<std::size_t>(list); }
    static constexpr std::uint8_t Bit(List list) { return static_cast<std::uint8_t>(1u << Index(list)); }
    void Add(List list, Component& component);
    void Remove(List list, Component& component);
    // Drops the holes of a list and merges its pending components in order.
    void Flush(List list) const;
    void MergePending(Ordered& ordered, std::size_t index) const;
    // Keeps a list nobody reads from growing with removed entries.
    static void CompactPending(Ordered& ordered, std::size_t index);
    // The position of a component as a sequence that sorts in call order.
    static void AppendOrderKey(const Component& component, std::vector<std::uint64_t>& out);

    mutable std::array<Ordered, kCount> lists_;
    // Scratch of Flush: pending components with their keys, and a key to
    // compare against.
    struct Keyed {
        Component* component;
        std::size_t begin, end;  // its key in keys_
    };
    mutable std::vector<Keyed> keyed_;
    mutable std::vector<std::uint64_t> keys_;
    mutable std::vector<std::uint64_t> probeKey_;
    mutable std::vector<Component*> merged_;
};

}  // namespace host
