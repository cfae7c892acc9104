#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "host/core/object.h"

namespace host {

class Collider;
class Component;
class Host;
class SceneObject;
class Transform;

namespace detail {
// The per-frame callbacks a component type overrides. The frame calls a
// component only for the callbacks its type takes (see frame_lists.h).
enum FrameCallback : std::uint8_t { kTakesStart = 1, kTakesUpdate = 2, kTakesPhysicsStep = 4 };

// Tells at compile time which per-frame callbacks a type overrides: naming
// `T::OnUpdate` finds Component's own unless a class from Component down to
// T declares one. A declaration this probe may not name (private in a
// derived class) counts as an override.
struct CallbackProbe {
    template <class T>
    static constexpr std::uint8_t FrameCallbacksOf() {
        return (TakesStart<T>() ? kTakesStart : 0) | (TakesUpdate<T>() ? kTakesUpdate : 0) |
               (TakesPhysicsStep<T>() ? kTakesPhysicsStep : 0);
    }

private:
    using Callback = void (Component::*)();
    template <class T>
    static constexpr bool TakesStart() {
        if constexpr (requires { &T::OnStart; }) return !std::is_same_v<decltype(&T::OnStart), Callback>;
        else return true;
    }
    template <class T>
    static constexpr bool TakesUpdate() {
        if constexpr (requires { &T::OnUpdate; }) return !std::is_same_v<decltype(&T::OnUpdate), Callback>;
        else return true;
    }
    template <class T>
    static constexpr bool TakesPhysicsStep() {
        if constexpr (requires { &T::OnPhysicsStep; }) return !std::is_same_v<decltype(&T::OnPhysicsStep), Callback>;
        else return true;
    }
};

// A frame list's number (frame_lists.h); the scene's own lists come first.
using FrameListId = std::uint16_t;
// How many frame lists one component kind may join: the scene's three and
// a few of the parts that own the kind.
inline constexpr std::size_t kMaxFrameListsPerKind = 6;

// Facts of a component type the frame lists use, the same for every
// component of the type.
struct FrameTraits {
    std::uint8_t callbacks = 0;  // FrameCallback bits
    std::uint8_t listCount = 0;
    // The lists its components belong on while enabled, StartingList first.
    // A component's own membership is kept by position in this array.
    FrameListId lists[kMaxFrameListsPerKind] = {};
};

// What the frame lists (frame_lists.h) keep on each component, by position
// in its kind's FrameTraits::lists.
struct FrameListEntry {
    std::uint64_t order = 0;  // attach order: the order within its object
    FrameTraits traits;       // of its type
    std::uint8_t listed = 0;  // bit k: on its kind's k-th list now
    std::uint8_t pending = 0;  // of those, where it waits to be put in order
    std::uint32_t slot[kMaxFrameListsPerKind] = {};  // its place in each list it is on
};
}  // namespace detail

// Base of everything attached to a scene object.
//
// Lifecycle, in the order the host calls it:
//   OnCreate      once, when the component first exists on an object that is
//                 active in the hierarchy: at AddComponent, at the end of a
//                 construction batch (template instantiation: every object
//                 and reference is in place first), or at the first
//                 activation of an inactive object.
//   OnEnable      right after OnCreate when enabled, and at every later enable
//                 or activation. SetEnabled and SceneObject::SetActive are
//                 synchronous: the callback has run when the setter returns.
//   OnStart       once, in the update phase of the first frame that sees the
//                 component enabled and active, just before its first
//                 OnUpdate. Components that appear during a frame's update
//                 phase start in the next frame.
//   OnUpdate      every frame, while enabled and active.
//   OnPhysicsStep every fixed physics step, while enabled and active.
//   OnTriggerEnter/Stay/Exit  in each physics step after every OnPhysicsStep,
//                 while enabled and active, for contacts of a trigger collider
//                 on this object (or on a collider whose rigid body is on this
//                 object); `other` is the collider on the other side. Contacts
//                 whose collider is destroyed or disabled end without Exit.
//   OnDisable     at every disable, deactivation or destruction of an enabled
//                 component.
//   OnDestroy     once, at destruction, if OnCreate ran.
//
// The per-frame callbacks (OnStart, OnUpdate, OnPhysicsStep) go only to the
// components whose type overrides them; the host keeps lists of those, so a
// frame never walks the scenes (scene/frame_lists.h).
//
// Within one object components are called in the order they were added;
// objects are visited depth first, parents before children, roots in scene
// order, scenes in load order and the persistent scene last.
//
// Destroying a subtree first runs OnDisable for every enabled component of
// the subtree, then OnDestroy for every created one; the handles turn dead
// right after those callbacks, and memory is freed when no callback is
// running (at the latest at the end of the frame).
//
// An exception escaping a callback is logged as an error with the type and
// callback name; the frame goes on.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& GetSceneObject() const { return *owner_; }
    Transform& GetTransform() const;
    Host& GetHost() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and created.
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return started_; }
    // True from the moment its destruction begins, before any callback of the
    // destroyed subtree runs (also while its scene is unloaded).
    bool IsBeingDestroyed() const { return destroying_; }

    // While paused, the component gets no OnPhysicsStep but stays enabled
    // (no OnDisable, no OnEnable): one with nothing to step, such as a mesh
    // at rest, leaves the physics step's list and costs a step nothing
    // until it resumes. Kept across disabling and enabling.
    void SetPhysicsStepsPaused(bool paused);
    bool PhysicsStepsPaused() const { return physicsStepsPaused_; }

    // Convenience forwards to the owning object.
    template <class T>
    T* GetComponent() const;

    // Components share their object's name.
    const std::string& ObjectName() const;

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnPhysicsStep() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class SceneTree;
    friend class FrameListStore;
    friend class PhysicsWorld;  // trigger contacts
    friend struct detail::CallbackProbe;

    SceneObject* owner_ = nullptr;
    detail::FrameListEntry frame_;
    bool enabled_ = true;
    bool created_ = false;
    bool enableNotified_ = false;  // OnEnable ran and OnDisable has not since
    bool started_ = false;
    bool destroying_ = false;
    bool physicsStepsPaused_ = false;
};

}  // namespace host
