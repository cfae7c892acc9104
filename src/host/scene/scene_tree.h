#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/core/ref.h"
#include "host/frame_phase.h"
#include "host/scene/frame_lists.h"
#include "host/scene/tag_table.h"

namespace host {

class CallbackGuard;
class Component;
class Host;
class Object;
class Scene;
class SceneManager;
class SceneObject;
class TaskScheduler;

// The hierarchy of scene objects and the lifecycle of their components:
// every attach, detach and re-parenting, the activity and enabled-state
// synchronisation that runs OnCreate, OnEnable and OnDisable, and the
// destruction walks (OnDisable for a whole subtree, then OnDestroy). The
// order these callbacks arrive in is written down in component.h.
//
// Destroyed objects are kept, dead, until no callback can still be using
// them; ReleaseDestroyed frees them.
class SceneTree {
public:
    // `host` is only handed to the objects the tree creates; `phase` is the
    // frame loop's, read to tell whether destroyed objects may go at once.
    SceneTree(Host& host, CallbackGuard& callbacks, TaskScheduler& tasks, const FramePhase& phase);
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    // The bits of its objects' tags.
    TagTable& Tags() { return tags_; }

    // --- building -------------------------------------------------------------
    // A new, active, empty object at the end of a scene's roots, or of a
    // parent's children. A parent being destroyed takes the child inactive.
    SceneObject& CreateRoot(std::string name, Scene& scene);
    SceneObject& CreateChild(std::string name, SceneObject& parent);
    // Adds a component (SceneObject::AddComponent) and runs its creation
    // callbacks when the object is active. `traits`: FrameListStore::TraitsOf
    // its type.
    void AddComponent(SceneObject& object, std::unique_ptr<Component> component, const detail::FrameTraits& traits);
    // Moves an object to the end of a new parent's children, or of the
    // active scene's roots when `parent` is null, optionally keeping its
    // world pose (Transform::SetParent).
    void SetParent(SceneObject& object, SceneObject* parent, const SceneManager& scenes, bool worldPositionStays);
    // The same, with the scene manager that made itself known (SetScenes).
    void SetParent(SceneObject& object, SceneObject* parent, bool worldPositionStays);
    // The scene manager of the tree's host, whose active scene takes new roots.
    void SetScenes(const SceneManager& scenes) { scenes_ = &scenes; }
    // Moves a root object and its subtree to the end of another scene's roots.
    void MoveRootToScene(SceneObject& root, Scene& scene);

    // --- activity -------------------------------------------------------------
    // After SceneObject::SetActive: brings the subtree's callbacks in line.
    void SyncActivity(SceneObject& object);
    // After Component::SetEnabled.
    void SyncEnabled(Component& component);
    // After Component::SetPhysicsStepsPaused.
    void SyncPhysicsStepsPaused(Component& component);

    // While a batch is open, new components are attached without OnCreate;
    // closing the last batch creates and enables them, in hierarchy order.
    class ConstructionBatch {
    public:
        explicit ConstructionBatch(SceneTree& tree);
        ~ConstructionBatch();
        ConstructionBatch(const ConstructionBatch&) = delete;
        ConstructionBatch& operator=(const ConstructionBatch&) = delete;

    private:
        SceneTree& tree_;
    };

    // --- destruction ------------------------------------------------------------
    // Queues a scene object or component for DestroyPending; throws HostError
    // for any other object.
    void Destroy(Object& object);
    // Destroys a scene object or component now, and frees it at once when
    // neither a callback nor a frame is running; throws HostError for any
    // other object.
    void DestroyImmediate(Object& object);
    // Destroys a scene object or component now; false for any other object.
    bool DestroyNow(Object& object);
    void DestroyObjectNow(SceneObject& object);
    // Carries out the queued destructions, and those they queue in turn.
    void DestroyPending();
    void DropPending() { pendingDestroy_.clear(); }
    // Destroys every object of a scene and turns the scene itself dead.
    void DestroySceneObjects(Scene& scene);
    // Keeps a dead object until ReleaseDestroyed.
    void KeepUntilReleased(std::unique_ptr<Object> object) { destroyed_.push_back(std::move(object)); }
    // Frees destroyed objects if no callback can still be using them.
    void ReleaseDestroyed();

    // Changes (to a new value) whenever an object is created, re-parented,
    // moved to another scene, activated or deactivated, renamed, re-tagged or
    // destroyed, or a component is added or destroyed: the result of a search
    // of the hierarchy stays right while the version it was made at holds.
    std::uint64_t Version() const { return version_; }
    void Changed() { ++version_; }

    // --- frame --------------------------------------------------------------------
    // The components each frame callback goes to, and what a renderer draws.
    const FrameListStore& Lists() const { return lists_; }
    // One physics step's OnPhysicsStep calls, in hierarchy order.
    void RunPhysicsStepCallbacks();
    // The update phase: OnStart for components not yet started, then OnUpdate.
    void RunStartAndUpdate();

private:
    void Attach(std::unique_ptr<SceneObject> object, SceneObject* parent, Scene& scene);
    std::unique_ptr<SceneObject> Detach(SceneObject& object);
    // Sets the scene of a subtree that moved; its enabled components take
    // their new place in the frame lists.
    void SetSceneOfSubtree(SceneObject& object, Scene& scene);
    void SetEnableNotified(Component& component, bool notified);
    void SyncTree(SceneObject& object);
    void SyncComponent(Component& component);
    void DestroyComponentNow(Component& component);
    void MarkSubtreeDestroying(SceneObject& object);
    void RunDisableCallbacks(SceneObject& object);
    void RunDestroyCallbacks(SceneObject& object);
    void MarkSubtreeDead(SceneObject& object);
    void CloseBatch();

    Host& host_;
    const SceneManager* scenes_ = nullptr;
    CallbackGuard& callbacks_;
    TaskScheduler& tasks_;
    const FramePhase& phase_;
    int batchDepth_ = 0;
    std::vector<Ref<SceneObject>> batchObjects_;
    std::vector<Ref<Object>> pendingDestroy_;
    std::vector<std::unique_ptr<Object>> destroyed_;
    FrameListStore lists_;
    TagTable tags_;
    std::uint64_t nextOrder_ = 0;
    std::uint64_t version_ = 0;
    // What this frame's phases walk, copied as each phase begins.
    std::vector<Component*> starting_, updating_, stepping_;
};

}  // namespace host
