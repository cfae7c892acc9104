#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/assets/asset_database.h"
#include "host/assets/type_registry.h"
#include "host/core/ref.h"
#include "host/core/run_state.h"
#include "host/frame_lists.h"
#include "host/frame_phase.h"
#include "host/input/input_system.h"
#include "host/log/log.h"
#include "host/physics/physics_world.h"
#include "host/prefs/preference_store.h"
#include "host/render/draw_changes.h"
#include "host/scene/callback_guard.h"
#include "host/scene/scene_manager.h"
#include "host/scene/scene_object.h"
#include "host/scene/scene_tree.h"
#include "host/system/platform.h"
#include "host/system/random.h"
#include "host/tasks/task_scheduler.h"
#include "host/time/time.h"
#include "host/tweens/tween_manager.h"

namespace host {

// Adds one layer's component and asset kinds (host::RegisterHostTypes, ...).
using TypeRegistration = void (*)(TypeRegistry& types);

struct HostOptions {
    // The layers' registration functions, lower layers first; the host calls
    // them in order when it is made, so its assets can name those kinds.
    std::vector<TypeRegistration> registerTypes;
    // Empty: preferences stay in memory.
    std::filesystem::path preferencesFile;
    bool consoleLog = true;
    ConsoleStream consoleStream = ConsoleStream::StandardError;
    std::optional<std::uint32_t> randomSeed;
    PlatformId platform = PlatformId::LinuxPlayer;
    bool authoringTool = false;
    std::optional<bool> developmentBuild;  // default: from the build type
};

// Draws a frame; the headless host has none.
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual void Render(Host& host) = 0;
};

// One run of the game, and the place where its parts are put together: it
// owns scenes and their object tree, the frame loop, time, physics, input,
// tasks, tweens, assets, preferences, the log and platform facts, and hands
// each part the few others it uses.
//
// One frame, in order:
//   1. time advances (clamped, scaled);
//   2. fixed physics steps for the accumulated time: OnPhysicsStep, then
//      trigger contacts;
//   3. input: queued pointer events are routed;
//   4. OnStart for components not yet started, then OnUpdate;
//   5. waiting tasks and routines whose condition holds are resumed;
//   6. tweens advance;
//   7. rendering (none when headless);
//   8. end of frame: deferred destructions, scene loads and unloads, then the
//      frame's preference writes are committed.
class Host {
public:
    explicit Host(HostOptions options = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The one binding of the running host: the most recently created host
    // that still exists, set by its constructor and cleared by its
    // destructor. Only static facades read it: EventBus<T>, the singletons'
    // Instance(), DebugLogger, the preference entries, the static utilities
    // (resources, random picks, routine surrogates, tween settings) and a new
    // task's link to its scheduler (see run_binding.h). Everything else
    // reaches its host through the object it belongs to (components and
    // assets: GetHost()), or is handed what it uses.
    static Host& Current();
    static bool HasCurrent();

    host::Time& Time() { return time_; }
    host::Log& Log() { return log_; }
    PreferenceStore& Preferences() { return preferences_; }
    host::Platform& Platform() { return platform_; }
    host::Random& Random() { return random_; }
    SceneManager& Scenes() { return scenes_; }
    PhysicsWorld& Physics() { return physics_; }
    // The bits of its objects' tags.
    TagTable& Tags() { return tree_.Tags(); }
    InputSystem& Input() { return input_; }
    TaskScheduler& Tasks() { return tasks_; }
    TweenManager& Tweens() { return tweens_; }
    AssetDatabase& Assets() { return assets_; }
    // This run's counts of changes to what is drawn (renderers that keep
    // what they drew read them).
    host::DrawChanges& DrawChanges() { return drawChanges_; }
    const host::DrawChanges& DrawChanges() const { return drawChanges_; }
    // The kinds this run's assets can name (see HostOptions::registerTypes).
    TypeRegistry& Types() { return types_; }
    const TypeRegistry& Types() const { return types_; }
    // What this run keeps for the framework's static facades; cleared when
    // the host goes, after its scenes.
    RunState& PerRun() { return perRun_; }

    // --- objects ---------------------------------------------------------
    // A new, active, empty object: a root of the active scene, or a child.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Destroys at the end of the current frame; the object stays alive and
    // findable until then. Accepts scene objects and components.
    void Destroy(Object& object);
    // Destroys now (callbacks run before this returns).
    void DestroyImmediate(Object& object);

    // While a batch is open, new components are attached without OnCreate;
    // closing the last batch creates and enables them all, in hierarchy
    // order. Template instantiation uses this so a component's OnCreate sees
    // the whole new hierarchy with its references wired.
    class ConstructionBatch {
    public:
        explicit ConstructionBatch(Host& host) : batch_(host.tree_) {}

    private:
        SceneTree::ConstructionBatch batch_;
    };

    // --- queries (loaded scenes in load order, persistent scene last;
    //     depth first, parents before children) --------------------------
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        scenes_.ForEachScene([&](const Scene& scene) {
            for (std::size_t i = 0; i < scene.RootCount(); ++i)
                for (T* c : scene.RootAt(i).GetComponentsInChildren<T>(includeInactive)) out.push_back(c);
        });
        return out;
    }
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        T* found = nullptr;
        scenes_.ForEachScene([&](const Scene& scene) {
            for (std::size_t i = 0; !found && i < scene.RootCount(); ++i)
                found = scene.RootAt(i).GetComponentInChildren<T>(includeInactive);
        });
        return found;
    }

    // --- what acts in a frame ------------------------------------------------
    // The components each frame callback goes to, and what there is to draw:
    // Frame().Renderers() (MeshRenderers), Canvases(), Graphics() (Images and
    // TextLabels), TextLabels() and Lights(), each holding only the components enabled
    // on active objects, in hierarchy order (see FrameLists). A frame costs
    // in proportion to the components that act, not to the size of the scenes.
    const FrameLists& Frame() const { return frame_; }
    // Changes whenever objects are created, re-parented, activated,
    // deactivated, renamed, re-tagged or destroyed, or components added or
    // destroyed:
    // what a search of the scenes found (FindAllWithTag, FindComponents)
    // holds while this holds, so a component need not search every frame.
    std::uint64_t HierarchyVersion() const { return tree_.Version(); }

    // --- frame loop -------------------------------------------------------
    // Runs one frame of the given raw duration in seconds.
    void RunFrame(float seconds);
    void RunFrames(int count, float seconds);
    // Runs frames in real time until `keepRunning` returns false; it is
    // called before each frame (the front end polls its events there).
    void RunRealTime(const std::function<bool()>& keepRunning);
    FramePhase Phase() const { return phase_; }
    bool InFrame() const { return phase_ != FramePhase::Idle; }
    // True from the start of the host's destruction on: singleton facilities
    // hand out no new objects while the scenes are torn down.
    bool IsShuttingDown() const { return shuttingDown_; }
    void SetRenderer(FrameRenderer* renderer) { renderer_ = renderer; }

    // --- for the host's own parts ------------------------------------------
    // Attaching, re-parenting, activity and destruction of scene objects.
    SceneTree& Tree() { return tree_; }
    // Calls component callbacks, logging anything they throw.
    CallbackGuard& Callbacks() { return callbacks_; }
    template <class F>
    void InvokeCallback(Component& component, const char* callbackName, F&& call) {
        callbacks_.Invoke(component, callbackName, std::forward<F>(call));
    }
    // Frees destroyed objects if no callback can still be using them.
    void ReleaseDestroyed() { tree_.ReleaseDestroyed(); }

private:
    // Makes `host` (or none) the running host, and its scheduler the one new
    // tasks find (none once it has shut down): the two are set here alone.
    static void SetCurrent(Host* host);
    void RunPhysicsSteps();
    void RunEndOfFrame();

    // Declared in the order the parts need each other. The scenes and assets
    // note changes to what is drawn as they go.
    host::DrawChanges drawChanges_;
    HostOptions options_;
    host::Log log_;
    host::Platform platform_;
    host::Random random_;
    host::Time time_;
    PreferenceStore preferences_;
    FramePhase phase_ = FramePhase::Idle;
    CallbackGuard callbacks_;
    TaskScheduler tasks_;
    SceneTree tree_;
    FrameLists frame_{tree_.Lists()};
    SceneManager scenes_;
    PhysicsWorld physics_;
    InputSystem input_;
    TweenManager tweens_;
    TypeRegistry types_;
    AssetDatabase assets_;
    FrameRenderer* renderer_ = nullptr;
    RunState perRun_;

    bool shuttingDown_ = false;
    Host* previousCurrent_ = nullptr;
};

}  // namespace host
