/*
 * Changes the hierarchy of scene objects and runs the lifecycle callbacks of their components.
 * Creation, reparenting and activation end in SyncTree or SyncComponent, which compare the wanted
 * state with flags on the component and call OnCreate, OnEnable or OnDisable for the difference.
 * Destruction marks a whole subtree first, then runs its callbacks, then moves it to destroyed_,
 * where it stays allocated until ReleaseDestroyed. Callbacks may change the tree while it is being
 * walked, so the walks that run them use snapshots and check liveness again, relying on that
 * delayed release for valid pointers. The frame methods run physics steps, starts and updates from
 * lists that SetEnableNotified keeps in step with the enabled state.
 */
#include "host/scene/scene_tree.h"

#include <algorithm>

#include <fmt/format.h>

#include "host/core/errors.h"
#include "host/core/snapshot.h"
#include "host/scene/callback_guard.h"
#include "host/scene/component.h"
#include "host/scene/scene.h"
#include "host/scene/scene_manager.h"
#include "host/scene/scene_object.h"
#include "host/tasks/task_scheduler.h"

namespace host {

SceneTree::SceneTree(Host& host, CallbackGuard& callbacks, TaskScheduler& tasks, const FramePhase& phase)
    : host_(host), callbacks_(callbacks), tasks_(tasks), phase_(phase) {}

SceneTree::~SceneTree() = default;

// --- building -------------------------------------------------------------------

SceneObject& SceneTree::CreateRoot(std::string name, Scene& scene) {
    auto object = std::make_unique<SceneObject>(host_, *this, std::move(name));
    SceneObject& created = *object;
    Attach(std::move(object), nullptr, scene);
    // The object has no components yet, so this only works out activeInHierarchy_, which
    // AddComponent relies on later.
    SyncTree(created);
    return created;
}

SceneObject& SceneTree::CreateChild(std::string name, SceneObject& parent) {
    if (!parent.IsAlive()) throw HostError("CreateObject: the parent has been destroyed");
    auto object = std::make_unique<SceneObject>(host_, *this, std::move(name));
    SceneObject& created = *object;
    // A child made under a parent in destruction takes over its mark. SyncTree then leaves it
    // inactive, its components never get OnCreate, and it dies with the parent.
    created.destroying_ = parent.destroying_;
    Attach(std::move(object), &parent, *parent.scene_);
    SyncTree(created);
    return created;
}

void SceneTree::AddComponent(SceneObject& object, std::unique_ptr<Component> component,
                             const detail::FrameTraits& traits) {
    if (!object.IsAlive())
        throw HostError(fmt::format("AddComponent: the object '{}' has been destroyed", object.Name()));
    // Owner, mark, order and classification must be in place before SyncComponent, which may run
    // OnCreate and OnEnable and enter the component in the frame lists before this method returns.
    component->owner_ = &object;
    component->destroying_ = object.destroying_;
    component->frame_.order = ++nextOrder_;
    FrameListStore::Classify(*component, traits);
    Component& added = *component;
    object.components_.push_back(std::move(component));
    ++version_;
    SyncComponent(added);
}

void SceneTree::SetParent(SceneObject& self, SceneObject* newParent, bool worldPositionStays) {
    if (!scenes_) throw HostError("SetParent: the scene tree has no scene manager");
    SetParent(self, newParent, *scenes_, worldPositionStays);
}

void SceneTree::SetParent(SceneObject& self, SceneObject* newParent, const SceneManager& scenes,
                          bool worldPositionStays) {
    if (!self.IsAlive()) throw HostError("SetParent: the object has been destroyed");
    if (newParent == self.parent_) return;
    Transform& transform = self.GetTransform();
    // Such a move would make the subtree own itself, cut off from every scene.
    if (newParent && (newParent == &self || newParent->GetTransform().IsChildOf(transform)))
        throw HostError("SetParent: an object cannot become a child of itself or of its descendants");
    if (newParent && !newParent->IsAlive()) throw HostError("SetParent: the new parent has been destroyed");
    // A child joining a subtree in the middle of its destruction would die
    // with it without its own disable and destroy callbacks.
    if (newParent && newParent->destroying_) throw HostError("SetParent: the new parent is being destroyed");

    // Read before the move, because the same local values give another world pose under another
    // parent.
    const Vec3 worldPosition = transform.Position();
    const Quat worldRotation = transform.Rotation();
    const Vec3 worldScale = transform.LossyScale();

    // Looked up before detaching: it may throw.
    Scene& scene = newParent ? *newParent->scene_ : scenes.ActiveScene();
    // Without a new parent the object becomes a root of the active scene, even if it came from a
    // different one.
    Attach(Detach(self), newParent, scene);

    if (worldPositionStays) {
        transform.SetPosition(worldPosition);
        transform.SetRotation(worldRotation);
        const Vec3 parentScale = newParent ? newParent->GetTransform().LossyScale() : Vec3(1.0f);
        Vec3 localScale;
        // Per axis: a world scale of 6 under a parent scale of 2 gives a local scale of 3. A
        // parent scale of 0 gives 0 instead of a division by zero.
        for (int i = 0; i < 3; ++i) localScale[i] = parentScale[i] != 0.0f ? worldScale[i] / parentScale[i] : 0.0f;
        transform.SetLocalScale(localScale);
    }
    // The new parent may differ in activity, so enable or disable callbacks can run before
    // SetParent returns.
    if (!self.destroying_) SyncTree(self);
}

// Activity is not recomputed and no callbacks run. The object should be a root, which
// MarkPersistent checks beforehand; a child would be taken from its parent.
void SceneTree::MoveRootToScene(SceneObject& root, Scene& scene) { Attach(Detach(root), nullptr, scene); }

void SceneTree::Attach(std::unique_ptr<SceneObject> object, SceneObject* parent, Scene& scene) {
    ++version_;
    object->parent_ = parent;
    object->transform_.ParentChanged();
    // Drawn anew at each attach from the counter that also numbers components, so the object ranks
    // after the siblings it joins.
    object->siblingOrder_ = ++nextOrder_;
    SetSceneOfSubtree(*object, scene);
    auto& list = parent ? parent->children_ : scene.roots_;
    list.push_back(std::move(object));
}

// The caller must keep the returned pointer, or the object is freed. scene_ is left as it was, so
// a destroyed object still refers to the scene it lived in.
std::unique_ptr<SceneObject> SceneTree::Detach(SceneObject& object) {
    auto& list = object.parent_ ? object.parent_->children_ : object.scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& o) { return o.get() == &object; });
    if (it == list.end()) throw HostError("internal: object not found under its parent");
    std::unique_ptr<SceneObject> owned = std::move(*it);
    list.erase(it);
    object.parent_ = nullptr;
    return owned;
}

// Each descendant stores its own scene pointer, so a move has to visit the whole subtree.
void SceneTree::SetSceneOfSubtree(SceneObject& object, Scene& scene) {
    object.scene_ = &scene;
    for (auto& c : object.components_)
        if (c->frame_.listed) lists_.Moved(*c);
    for (auto& child : object.children_) SetSceneOfSubtree(*child, scene);
}

// --- activity -------------------------------------------------------------------

void SceneTree::SyncActivity(SceneObject& object) {
    ++version_;
    if (object.IsAlive() && !object.destroying_) SyncTree(object);
}

void SceneTree::SyncEnabled(Component& component) {
    if (component.IsAlive()) SyncComponent(component);
}

// Works from the top down: a parent's activeInHierarchy_ must be right before its children are
// visited, and for a root the scene's loaded_ takes the parent's place. Calling it again with
// nothing changed runs no callbacks.
void SceneTree::SyncTree(SceneObject& object) {
    if (!object.IsAlive()) return;
    const bool parentActive = object.parent_ ? object.parent_->activeInHierarchy_ : object.scene_->loaded_;
    const bool active = object.activeSelf_ && parentActive && !object.destroying_;
    const bool wasActive = object.activeInHierarchy_;
    object.activeInHierarchy_ = active;
    if (wasActive && !active) tasks_.OnObjectDeactivated(object);
    for (Component* c : Snapshot(object.components_)) {
        SyncComponent(*c);
        // A callback may have destroyed this object, and then its remaining components and
        // children are no longer to be synced.
        if (!object.IsAlive()) return;
    }
    // A child that a callback has moved elsewhere was already synced by SetParent under its new
    // parent, so the parent check passes over it.
    for (SceneObject* child : Snapshot(object.children_))
        if (child->IsAlive() && child->parent_ == &object) SyncTree(*child);
}

void SceneTree::SyncComponent(Component& component) {
    if (!component.IsAlive()) return;
    SceneObject& owner = *component.owner_;
    bool active = owner.activeInHierarchy_ && !component.destroying_;
    if (active && !component.created_) {
        if (batchDepth_ > 0) {
            // In a batch, only components not yet created wait. Comparing with the last entry
            // alone saves repeats for an object that gets several components in a row; touching A,
            // A, B, A stores A, B, A, and CloseBatch merges the rest.
            if (batchObjects_.empty() || batchObjects_.back().Get() != &owner) batchObjects_.emplace_back(&owner);
            return;
        }
        // Set before the call, so a nested sync, as when OnCreate deactivates its own object,
        // cannot call OnCreate a second time.
        component.created_ = true;
        callbacks_.Invoke(component, "OnCreate", [&] { component.OnCreate(); });
        if (!component.IsAlive() || component.destroying_) return;
        // OnCreate may have changed the owner's activity, so the earlier value is out of date.
        active = owner.activeInHierarchy_;
    }
    // A disabled component on an active object still gets OnCreate; only OnEnable waits for
    // enabled_.
    const bool wanted = active && component.created_ && component.enabled_;
    if (wanted && !component.enableNotified_) {
        // The flag changes before the callback. If OnEnable disables its own component, the nested
        // sync sees it as enabled and runs the matching OnDisable.
        SetEnableNotified(component, true);
        callbacks_.Invoke(component, "OnEnable", [&] { component.OnEnable(); });
    } else if (!wanted && component.enableNotified_) {
        SetEnableNotified(component, false);
        callbacks_.Invoke(component, "OnDisable", [&] { component.OnDisable(); });
    }
}

SceneTree::ConstructionBatch::ConstructionBatch(SceneTree& tree) : tree_(tree) { ++tree_.batchDepth_; }

SceneTree::ConstructionBatch::~ConstructionBatch() {
    // Batches nest, and only the end of the outermost one releases the waiting callbacks.
    if (--tree_.batchDepth_ == 0) tree_.CloseBatch();
}

void SceneTree::CloseBatch() {
    // Moved out because the callbacks run below may open a batch of their own and fill
    // batchObjects_ again.
    auto objects = std::move(batchObjects_);
    batchObjects_.clear();
    // Create from the top of each touched hierarchy down, in the order the
    // hierarchies were first touched.
    std::vector<Ref<SceneObject>> roots;
    for (const auto& ref : objects) {
        SceneObject* o = ref.Get();
        // Objects destroyed while the batch was open, such as those of a failed scene load, get no
        // creation callbacks.
        if (!o) continue;
        while (o->parent_) o = o->parent_;
        Ref<SceneObject> root(o);
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    }
    // Resolved again for each root, since callbacks of an earlier one may have destroyed it.
    for (const auto& root : roots)
        if (SceneObject* o = root.Get()) SyncTree(*o);
}

// --- destruction ------------------------------------------------------------------

void SceneTree::Destroy(Object& object) {
    if (!object.IsAlive()) return;
    if (auto* sceneObject = dynamic_cast<SceneObject*>(&object)) {
        if (sceneObject->pendingDestroy_) return;
        sceneObject->pendingDestroy_ = true;
    } else if (!dynamic_cast<Component*>(&object)) {
        throw HostError("Destroy: only scene objects and components can be destroyed");
    }
    // Only queued here; DestroyPending does the work. A component can be queued twice, but by the
    // second entry it is no longer alive and nothing happens.
    pendingDestroy_.emplace_back(&object);
}

void SceneTree::DestroyImmediate(Object& object) {
    if (!DestroyNow(object)) throw HostError("DestroyImmediate: only scene objects and components can be destroyed");
    // Inside a callback or a frame phase, raw pointers to the destroyed object may still be in use
    // in snapshots or further up the call stack, so its memory is left for a later
    // ReleaseDestroyed.
    if (!callbacks_.InCallback() && phase_ == FramePhase::Idle) ReleaseDestroyed();
}

bool SceneTree::DestroyNow(Object& object) {
    if (auto* sceneObject = dynamic_cast<SceneObject*>(&object)) DestroyObjectNow(*sceneObject);
    else if (auto* component = dynamic_cast<Component*>(&object)) DestroyComponentNow(*component);
    else return false;
    return true;
}

void SceneTree::DestroyPending() {
    // Destructions asked for by the destructions themselves happen now too.
    while (!pendingDestroy_.empty()) {
        // Callbacks may call Destroy and append to pendingDestroy_, which must not happen to the
        // list being walked.
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (const auto& ref : batch)
            if (Object* object = ref.Get()) DestroyNow(*object);
    }
}

void SceneTree::DestroySceneObjects(Scene& scene) {
    ++version_;
    // The scene goes as one subtree: all of it counts as being destroyed
    // before the first callback runs, then every OnDisable, then every
    // OnDestroy, as for one object.
    std::vector<SceneObject*> roots;
    for (SceneObject* root : Snapshot(scene.roots_)) {
        // A root already being destroyed is left to the call that began it, so its callbacks do
        // not run twice.
        if (!root->IsAlive() || root->destroying_) continue;
        MarkSubtreeDestroying(*root);
        roots.push_back(root);
    }
    for (SceneObject* root : roots) RunDisableCallbacks(*root);
    for (SceneObject* root : roots) RunDestroyCallbacks(*root);
    for (SceneObject* root : roots) {
        MarkSubtreeDead(*root);
        destroyed_.push_back(Detach(*root));
    }
    // Cleared only now, so the scene still counts as loaded while the callbacks run.
    scene.loaded_ = false;
    scene.MarkDead();
}

// The order matters: with the whole subtree marked, callbacks can no longer parent objects into
// it, and every OnDisable comes before the first OnDestroy. The objects stay alive and attached
// until the callbacks are over.
void SceneTree::DestroyObjectNow(SceneObject& object) {
    if (!object.IsAlive() || object.destroying_) return;
    ++version_;
    MarkSubtreeDestroying(object);
    RunDisableCallbacks(object);
    RunDestroyCallbacks(object);
    MarkSubtreeDead(object);
    destroyed_.push_back(Detach(object));
}

void SceneTree::DestroyComponentNow(Component& component) {
    if (!component.IsAlive() || component.destroying_) return;
    ++version_;
    component.destroying_ = true;
    tasks_.OnComponentDestroyed(component);
    if (component.enableNotified_) {
        SetEnableNotified(component, false);
        callbacks_.Invoke(component, "OnDisable", [&] { component.OnDisable(); });
    }
    // OnDestroy pairs with OnCreate: a component whose object was never active gets neither.
    if (component.created_) callbacks_.Invoke(component, "OnDestroy", [&] { component.OnDestroy(); });
    lists_.Disabled(component);  // whatever its callbacks did
    component.MarkDead();
    auto& list = component.owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
    if (it != list.end()) {
        // Ownership moves to destroyed_ rather than ending here, because the component may be
        // destroying itself from one of its own methods.
        destroyed_.push_back(std::move(*it));
        list.erase(it);
    }
}

void SceneTree::MarkSubtreeDestroying(SceneObject& object) {
    object.destroying_ = true;
    // The tasks are told here because the usual path through SyncActivity does nothing for a
    // marked object. activeInHierarchy_ is kept, so callbacks still see the object as active.
    if (object.activeInHierarchy_) tasks_.OnObjectDeactivated(object);
    for (auto& c : object.components_) c->destroying_ = true;
    for (auto& child : object.children_) MarkSubtreeDestroying(*child);
}

void SceneTree::RunDisableCallbacks(SceneObject& object) {
    for (Component* c : Snapshot(object.components_)) {
        if (!c->IsAlive() || !c->enableNotified_) continue;
        // Cleared first, so a nested sync or destruction during OnDisable does not call it again.
        SetEnableNotified(*c, false);
        callbacks_.Invoke(*c, "OnDisable", [&] { c->OnDisable(); });
    }
    for (SceneObject* child : Snapshot(object.children_)) RunDisableCallbacks(*child);
}

void SceneTree::RunDestroyCallbacks(SceneObject& object) {
    for (Component* c : Snapshot(object.components_)) {
        if (!c->IsAlive() || !c->created_) continue;
        callbacks_.Invoke(*c, "OnDestroy", [&] { c->OnDestroy(); });
    }
    for (SceneObject* child : Snapshot(object.children_)) RunDestroyCallbacks(*child);
}

void SceneTree::MarkSubtreeDead(SceneObject& object) {
    object.activeInHierarchy_ = false;
    for (auto& c : object.components_) {
        lists_.Disabled(*c);  // whatever their callbacks did
        c->MarkDead();
    }
    for (auto& child : object.children_) MarkSubtreeDead(*child);
    object.MarkDead();
}

void SceneTree::ReleaseDestroyed() {
    if (callbacks_.InCallback()) return;
    // Destructors of freed objects may destroy more; loop until quiet.
    while (!destroyed_.empty()) {
        // Destructors add to destroyed_ while this batch is being cleared, so the two must be
        // separate lists.
        auto batch = std::move(destroyed_);
        destroyed_.clear();
        batch.clear();
    }
}

// --- frame ------------------------------------------------------------------------

void SceneTree::SetEnableNotified(Component& component, bool notified) {
    // The flag and the frame lists change together here; setting the flag elsewhere would let them
    // drift apart.
    component.enableNotified_ = notified;
    if (notified) lists_.Enabled(component);
    else lists_.Disabled(component);
}

void SceneTree::SyncPhysicsStepsPaused(Component& component) {
    if (component.enableNotified_ && !component.destroying_) lists_.PhysicsStepsPausedChanged(component);
}

void SceneTree::RunPhysicsStepCallbacks() {
    lists_.Snapshot<PhysicsSteppingList>(stepping_);
    // Checked again for each component, since an earlier callback in this loop may have destroyed,
    // disabled or paused it. Until RunStartAndUpdate has started a component, it gets no physics
    // steps.
    for (Component* c : stepping_)
        if (c->IsAlive() && c->enableNotified_ && c->started_ && !c->physicsStepsPaused_)
            callbacks_.Invoke(*c, "OnPhysicsStep", [&] { c->OnPhysicsStep(); });
}

void SceneTree::RunStartAndUpdate() {
    // Both lists as the phase begins: what is enabled during it waits for
    // the next frame.
    lists_.Snapshot<StartingList>(starting_);
    lists_.Snapshot<UpdatingList>(updating_);
    for (Component* c : starting_) {
        // A component that was disabled and enabled again is already started, so OnStart does not
        // run twice.
        if (!c->IsAlive() || !c->enableNotified_ || c->started_) continue;
        c->started_ = true;
        lists_.Started(*c);
        // Started either way; the call itself is made only for types whose traits include OnStart.
        if (c->frame_.traits.callbacks & detail::kTakesStart) callbacks_.Invoke(*c, "OnStart", [&] { c->OnStart(); });
    }
    // Runs after all the starts, so an OnUpdate finds the components of this frame's starting list
    // already started, except those destroyed or disabled in the meantime.
    for (Component* c : updating_)
        if (c->IsAlive() && c->enableNotified_ && c->started_)
            callbacks_.Invoke(*c, "OnUpdate", [&] { c->OnUpdate(); });
}

}  // namespace host
