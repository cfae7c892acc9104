#include "host/host.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <fmt/format.h>

#include "host/core/snapshot.h"
#include "host/core/type_name.h"

namespace host {

namespace {
Host* g_current = nullptr;

Random MakeRandom(const std::optional<std::uint32_t>& seed) { return seed ? Random(*seed) : Random(); }

// Restores the idle phase however a frame ends.
struct PhaseGuard {
    FramePhase& phase;
    ~PhaseGuard() { phase = FramePhase::Idle; }
};
}  // namespace

Host::Host(HostOptions options)
    : options_(std::move(options)),
      log_(options_.consoleLog, options_.consoleStream),
      random_(MakeRandom(options_.randomSeed)),
      preferences_(log_, options_.preferencesFile),
      scenes_(*this),
      physics_(*this),
      input_(*this),
      tasks_(*this),
      tweens_(*this),
      assets_(*this, types_) {
    for (TypeRegistration registerTypes : options_.registerTypes) registerTypes(types_);
    platform_.SetId(options_.platform);
    platform_.SetAuthoringTool(options_.authoringTool);
    if (options_.developmentBuild) platform_.SetDevelopmentBuild(*options_.developmentBuild);
    previousCurrent_ = g_current;
    g_current = this;
}

Host::~Host() {
    shuttingDown_ = true;
    // Objects get their disable and destroy callbacks while every service
    // they may call is still here.
    scenes_.UnloadAll();
    tasks_.Shutdown();
    tweens_.Shutdown();
    pendingDestroy_.clear();
    callbackDepth_ = 0;
    ReleaseDestroyed();
    preferences_.Commit();
    if (g_current == this) g_current = previousCurrent_;
}

Host& Host::Current() {
    if (!g_current) throw HostError("Host::Current: no host is running");
    return *g_current;
}

bool Host::HasCurrent() { return g_current != nullptr; }

// --- objects --------------------------------------------------------------

SceneObject& Host::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& created = *object;
    if (parent) {
        if (!parent->IsAlive()) throw HostError("CreateObject: the parent has been destroyed");
        object->destroying_ = parent->destroying_;
        AttachChild(std::move(object), *parent);
    } else {
        AttachRoot(std::move(object), scenes_.SceneForNewObjects());
    }
    SyncTree(created);
    return created;
}

void Host::Destroy(Object& object) {
    if (!object.IsAlive()) return;
    if (auto* sceneObject = dynamic_cast<SceneObject*>(&object)) {
        if (sceneObject->pendingDestroy_) return;
        sceneObject->pendingDestroy_ = true;
    } else if (!dynamic_cast<Component*>(&object)) {
        throw HostError("Destroy: only scene objects and components can be destroyed");
    }
    pendingDestroy_.emplace_back(&object);
}

void Host::DestroyImmediate(Object& object) {
    if (!DestroyNow(object)) throw HostError("DestroyImmediate: only scene objects and components can be destroyed");
    if (callbackDepth_ == 0 && !InFrame()) ReleaseDestroyed();
}

bool Host::DestroyNow(Object& object) {
    if (auto* sceneObject = dynamic_cast<SceneObject*>(&object)) DestroyObjectNow(*sceneObject);
    else if (auto* component = dynamic_cast<Component*>(&object)) DestroyComponentNow(*component);
    else return false;
    return true;
}

void Host::DestroyObjectNow(SceneObject& object) {
    if (!object.IsAlive() || object.destroying_) return;
    MarkSubtreeDestroying(object);
    RunDisableCallbacks(object);
    RunDestroyCallbacks(object);
    MarkSubtreeDead(object);
    destroyed_.push_back(DetachObject(object));
}

void Host::DestroyComponentNow(Component& component) {
    if (!component.IsAlive() || component.destroying_) return;
    component.destroying_ = true;
    tasks_.OnComponentDestroyed(component);
    if (component.enableNotified_) {
        component.enableNotified_ = false;
        InvokeCallback(component, "OnDisable", [&] { component.OnDisable(); });
    }
    if (component.created_) InvokeCallback(component, "OnDestroy", [&] { component.OnDestroy(); });
    component.MarkDead();
    auto& list = component.owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
    if (it != list.end()) {
        destroyed_.push_back(std::move(*it));
        list.erase(it);
    }
}

void Host::MarkSubtreeDestroying(SceneObject& object) {
    object.destroying_ = true;
    if (object.activeInHierarchy_) tasks_.OnObjectDeactivated(object);
    for (auto& c : object.components_) c->destroying_ = true;
    for (auto& child : object.children_) MarkSubtreeDestroying(*child);
}

void Host::RunDisableCallbacks(SceneObject& object) {
    for (Component* c : Snapshot(object.components_)) {
        if (!c->IsAlive() || !c->enableNotified_) continue;
        c->enableNotified_ = false;
        InvokeCallback(*c, "OnDisable", [&] { c->OnDisable(); });
    }
    for (SceneObject* child : Snapshot(object.children_)) RunDisableCallbacks(*child);
}

void Host::RunDestroyCallbacks(SceneObject& object) {
    for (Component* c : Snapshot(object.components_)) {
        if (!c->IsAlive() || !c->created_) continue;
        InvokeCallback(*c, "OnDestroy", [&] { c->OnDestroy(); });
    }
    for (SceneObject* child : Snapshot(object.children_)) RunDestroyCallbacks(*child);
}

void Host::MarkSubtreeDead(SceneObject& object) {
    object.activeInHierarchy_ = false;
    for (auto& c : object.components_) c->MarkDead();
    for (auto& child : object.children_) MarkSubtreeDead(*child);
    object.MarkDead();
}

std::unique_ptr<SceneObject> Host::DetachObject(SceneObject& object) {
    auto& list = object.parent_ ? object.parent_->children_ : object.scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& o) { return o.get() == &object; });
    if (it == list.end()) throw HostError("internal: object not found under its parent");
    std::unique_ptr<SceneObject> owned = std::move(*it);
    list.erase(it);
    object.parent_ = nullptr;
    return owned;
}

void Host::AttachRoot(std::unique_ptr<SceneObject> object, Scene& scene) {
    object->parent_ = nullptr;
    object->SetSceneOfSubtree(scene);
    scene.roots_.push_back(std::move(object));
}

void Host::AttachChild(std::unique_ptr<SceneObject> object, SceneObject& parent) {
    object->parent_ = &parent;
    object->SetSceneOfSubtree(*parent.scene_);
    parent.children_.push_back(std::move(object));
}

void Host::ReleaseDestroyed() {
    if (callbackDepth_ > 0) return;
    // Destructors of freed objects may destroy more; loop until quiet.
    while (!destroyed_.empty()) {
        auto batch = std::move(destroyed_);
        destroyed_.clear();
        batch.clear();
    }
}

// --- lifecycle --------------------------------------------------------------

void Host::SyncTree(SceneObject& object) {
    if (!object.IsAlive()) return;
    const bool parentActive = object.parent_ ? object.parent_->activeInHierarchy_ : object.scene_->loaded_;
    const bool active = object.activeSelf_ && parentActive && !object.destroying_;
    const bool wasActive = object.activeInHierarchy_;
    object.activeInHierarchy_ = active;
    if (wasActive && !active) tasks_.OnObjectDeactivated(object);
    for (Component* c : Snapshot(object.components_)) {
        SyncComponent(*c);
        if (!object.IsAlive()) return;
    }
    for (SceneObject* child : Snapshot(object.children_))
        if (child->IsAlive() && child->parent_ == &object) SyncTree(*child);
}

void Host::SyncComponent(Component& component) {
    if (!component.IsAlive()) return;
    SceneObject& owner = *component.owner_;
    bool active = owner.activeInHierarchy_ && !component.destroying_;
    if (active && !component.created_) {
        if (batchDepth_ > 0) {
            if (batchObjects_.empty() || batchObjects_.back().Get() != &owner) batchObjects_.emplace_back(&owner);
            return;
        }
        component.created_ = true;
        InvokeCallback(component, "OnCreate", [&] { component.OnCreate(); });
        if (!component.IsAlive() || component.destroying_) return;
        active = owner.activeInHierarchy_;
    }
    const bool wanted = active && component.created_ && component.enabled_;
    if (wanted && !component.enableNotified_) {
        component.enableNotified_ = true;
        InvokeCallback(component, "OnEnable", [&] { component.OnEnable(); });
    } else if (!wanted && component.enableNotified_) {
        component.enableNotified_ = false;
        InvokeCallback(component, "OnDisable", [&] { component.OnDisable(); });
    }
}

Host::ConstructionBatch::ConstructionBatch(Host& host) : host_(host) { ++host_.batchDepth_; }

Host::ConstructionBatch::~ConstructionBatch() {
    if (--host_.batchDepth_ > 0) return;
    auto objects = std::move(host_.batchObjects_);
    host_.batchObjects_.clear();
    // Create from the top of each touched hierarchy down, in the order the
    // hierarchies were first touched.
    std::vector<Ref<SceneObject>> roots;
    for (const auto& ref : objects) {
        SceneObject* o = ref.Get();
        if (!o) continue;
        while (o->parent_) o = o->parent_;
        Ref<SceneObject> root(o);
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    }
    for (const auto& root : roots)
        if (SceneObject* o = root.Get()) host_.SyncTree(*o);
}

void Host::LogCallbackFailure(Component& component, const char* callbackName, const char* what) {
    log_.Error(fmt::format("{}.{} on '{}' threw: {}", SimpleTypeName(typeid(component)), callbackName,
                           component.ObjectName(), what));
}

// --- queries ------------------------------------------------------------------

namespace {
void CollectTagged(SceneObject& object, std::string_view tag, std::vector<SceneObject*>& out, bool firstOnly) {
    if (!object.ActiveInHierarchy() || (firstOnly && !out.empty())) return;
    if (object.CompareTag(tag)) out.push_back(&object);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) CollectTagged(object.ChildAt(i), tag, out, firstOnly);
}
}  // namespace

SceneObject* Host::FindWithTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    scenes_.ForEachScene([&](const Scene& scene) {
        for (std::size_t i = 0; i < scene.RootCount() && found.empty(); ++i)
            CollectTagged(scene.RootAt(i), tag, found, true);
    });
    return found.empty() ? nullptr : found.front();
}

std::vector<SceneObject*> Host::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    scenes_.ForEachScene([&](const Scene& scene) {
        for (std::size_t i = 0; i < scene.RootCount(); ++i) CollectTagged(scene.RootAt(i), tag, found, false);
    });
    return found;
}

// --- frame loop -----------------------------------------------------------------

void Host::RunFrame(float seconds) {
    if (InFrame()) throw HostError("RunFrame: a frame is already running");
    PhaseGuard guard{phase_};
    phase_ = FramePhase::Time;
    time_.BeginFrame(seconds);
    phase_ = FramePhase::Physics;
    RunPhysicsSteps();
    phase_ = FramePhase::Input;
    input_.RouteEvents();
    phase_ = FramePhase::Update;
    RunUpdatePhase();
    phase_ = FramePhase::Tasks;
    tasks_.RunFrameUpdatePhase();
    phase_ = FramePhase::Tweens;
    tweens_.Advance(time_.DeltaTime());
    phase_ = FramePhase::Render;
    if (renderer_) renderer_->Render(*this);
    RunEndOfFrame();
}

void Host::RunFrames(int count, float seconds) {
    for (int i = 0; i < count; ++i) RunFrame(seconds);
}

void Host::RunRealTime(const std::function<bool()>& keepRunning) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (keepRunning()) {
        const auto start = Clock::now();
        RunFrame(std::chrono::duration<float>(start - last).count());
        last = start;
        const int fps = platform_.TargetFrameRate() > 0 ? platform_.TargetFrameRate() : 60;
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(1.0 / fps)));
    }
}

void Host::CollectFrameComponents() {
    frameComponents_.clear();
    scenes_.ForEachScene([&](const Scene& scene) {
        for (const auto& root : scene.roots_) CollectEnabled(*root, frameComponents_);
    });
}

void Host::CollectEnabled(SceneObject& object, std::vector<Component*>& out) const {
    if (!object.activeInHierarchy_) return;
    for (const auto& c : object.components_)
        if (c->enableNotified_) out.push_back(c.get());
    for (const auto& child : object.children_) CollectEnabled(*child, out);
}

void Host::RunPhysicsSteps() {
    const int steps = time_.TakePhysicsSteps();
    for (int s = 0; s < steps; ++s) {
        time_.SetInPhysicsStep(true);
        CollectFrameComponents();
        for (Component* c : frameComponents_)
            if (c->IsAlive() && c->enableNotified_ && c->started_)
                InvokeCallback(*c, "OnPhysicsStep", [&] { c->OnPhysicsStep(); });
        physics_.Step(time_.FixedDeltaTime());
        time_.SetInPhysicsStep(false);
    }
}

void Host::RunUpdatePhase() {
    CollectFrameComponents();
    for (Component* c : frameComponents_) {
        if (!c->IsAlive() || !c->enableNotified_ || c->started_) continue;
        c->started_ = true;
        InvokeCallback(*c, "OnStart", [&] { c->OnStart(); });
    }
    for (Component* c : frameComponents_)
        if (c->IsAlive() && c->enableNotified_ && c->started_) InvokeCallback(*c, "OnUpdate", [&] { c->OnUpdate(); });
}

void Host::RunEndOfFrame() {
    phase_ = FramePhase::EndOfFrame;
    // Destructions asked for by the destructions themselves happen now too.
    while (!pendingDestroy_.empty()) {
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (const auto& ref : batch)
            if (Object* object = ref.Get()) DestroyNow(*object);
    }
    scenes_.CompletePendingOperations();
    ReleaseDestroyed();
    preferences_.Commit();
}

}  // namespace host
