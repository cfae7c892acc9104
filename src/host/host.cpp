/*
 * Builds a host from its options, drives its frames and takes it down again. The constructor makes
 * the new host the current one, which the static and free functions here look up through one
 * process-wide pointer, and the destructor hands that place back. RunFrame walks the phases in a
 * fixed order, from time to the end-of-frame work, recording each in `phase_`; RunFrames and
 * RunRealTime only repeat it. Tag searches walk the scenes' object trees depth first.
 */
#include "host/host.h"

#include "host/run_binding.h"

#include <chrono>
#include <thread>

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
      callbacks_(log_),
      tasks_(log_, time_),
      tree_(*this, callbacks_, tasks_, phase_),
      scenes_(*this, tree_, log_),
      physics_(callbacks_),
      input_(*this),
      tweens_(log_, time_),
      assets_(scenes_, types_) {
    // Runs before this host becomes current, so a registration function that asks for
    // Host::Current() gets the previous host, or the exception when there is none.
    for (TypeRegistration registerTypes : options_.registerTypes) registerTypes(types_);
    platform_.SetId(options_.platform);
    platform_.SetAuthoringTool(options_.authoringTool);
    if (options_.developmentBuild) platform_.SetDevelopmentBuild(*options_.developmentBuild);
    previousCurrent_ = g_current;
    SetCurrent(this);
}

void Host::SetCurrent(Host* host) {
    g_current = host;
    // (A scheduler that shuts down stops being the running one itself.)
    detail::runningScheduler = host && !host->tasks_.IsShutDown() ? &host->tasks_ : nullptr;
}

Host::~Host() {
    shuttingDown_ = true;
    // Objects get their disable and destroy callbacks while every service
    // they may call is still here.
    scenes_.UnloadAll();
    tasks_.Shutdown();
    tweens_.Shutdown();
    tree_.DropPending();
    callbacks_.Reset();
    tree_.ReleaseDestroyed();
    // Listeners and singleton slots go while this host is still the
    // running one: what they hold may call the facades as it goes.
    perRun_.Clear();
    // Comes after the callbacks and the per-run values have gone, so a preference set while they
    // went is still there to flush.
    preferences_.Flush();
    if (g_current == this) SetCurrent(previousCurrent_);
}

Host& Host::Current() {
    if (!g_current) throw HostError("Host::Current: no host is running");
    return *g_current;
}

bool Host::HasCurrent() { return g_current != nullptr; }

// Throws through Current() when no host runs; FindRunningHostState returns nullptr instead.
RunState& RunningHostState() { return Host::Current().PerRun(); }

Log& RunningHostLog() { return Host::Current().Log(); }

bool HasRunningHost() { return Host::HasCurrent(); }

RunState* FindRunningHostState() { return g_current ? &g_current->PerRun() : nullptr; }

Host* FindRunningHost() { return g_current; }

// --- objects --------------------------------------------------------------

SceneObject& Host::CreateObject(std::string name, SceneObject* parent) {
    return parent ? tree_.CreateChild(std::move(name), *parent)
                  : tree_.CreateRoot(std::move(name), scenes_.SceneForNewObjects());
}

void Host::Destroy(Object& object) { tree_.Destroy(object); }

void Host::DestroyImmediate(Object& object) { tree_.DestroyImmediate(object); }

// --- queries ------------------------------------------------------------------

namespace {
void CollectTagged(SceneObject& object, std::string_view tag, std::vector<SceneObject*>& out, bool firstOnly) {
    // An inactive object hides its whole subtree. With `firstOnly`, the first match ends the walk:
    // if siblings B and C both carry the tag, B is added and the call for C returns here.
    if (!object.ActiveInHierarchy() || (firstOnly && !out.empty())) return;
    if (object.CompareTag(tag)) out.push_back(&object);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) CollectTagged(object.ChildAt(i), tag, out, firstOnly);
}
}  // namespace

SceneObject* Host::FindWithTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    scenes_.ForEachScene([&](const Scene& scene) {
        // The callback cannot stop ForEachScene, so once something is found the loop simply does
        // nothing for later scenes.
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
    // Checked before the guard exists, so a refused nested call leaves the outer frame's phase
    // untouched.
    if (InFrame()) throw HostError("RunFrame: a frame is already running");
    PhaseGuard guard{phase_};
    phase_ = FramePhase::Time;
    time_.BeginFrame(seconds);
    phase_ = FramePhase::Physics;
    RunPhysicsSteps();
    phase_ = FramePhase::Input;
    input_.RouteEvents();
    phase_ = FramePhase::Update;
    tree_.RunStartAndUpdate();
    phase_ = FramePhase::Tasks;
    tasks_.RunFrameUpdatePhase();
    phase_ = FramePhase::Tweens;
    tweens_.Advance(time_.DeltaTime());
    phase_ = FramePhase::Render;
    if (renderer_) renderer_->Render(*this);
    // Not reached when an earlier phase throws: the guard still restores Idle, but pending
    // destruction waits for a later frame.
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
        // Measured from start to start, so it includes the sleep; the first frame gets almost
        // zero.
        RunFrame(std::chrono::duration<float>(start - last).count());
        last = start;
        const int fps = platform_.TargetFrameRate() > 0 ? platform_.TargetFrameRate() : 60;
        // The deadline counts from the frame's start. At a target of 50 the period is 20 ms: a 5
        // ms frame sleeps about 15 ms, while a 30 ms frame does not sleep and the next one is
        // given about 30 ms.
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(1.0 / fps)));
    }
}

void Host::RunPhysicsSteps() {
    const int steps = time_.TakePhysicsSteps();
    for (int s = 0; s < steps; ++s) {
        time_.SetInPhysicsStep(true);
        // Callbacks run before the simulation, so what they change counts in this same step. A
        // frame with zero steps calls none.
        tree_.RunPhysicsStepCallbacks();
        physics_.Step(time_.FixedDeltaTime());
        time_.SetInPhysicsStep(false);
    }
}

void Host::RunEndOfFrame() {
    phase_ = FramePhase::EndOfFrame;
    tree_.DestroyPending();
    scenes_.CompletePendingOperations();
    // Follows both steps above, so objects either one destroyed can be released in this frame.
    tree_.ReleaseDestroyed();
    preferences_.Commit();  // queued: the writer thread makes it durable
}

}  // namespace host
