#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/core/ref.h"
#include "host/tasks/routine.h"
#include "host/tasks/task_detail.h"
#include "host/time/time.h"

namespace host {

class Component;
class Log;
class SceneObject;
enum class TimeKind;
template <class T>
class Task;

// Runs the host's tasks (task.h): resumes waiting tasks and routines in the
// frame-update phase, owns fire-and-forget tasks and routines, and stops
// routines whose component's object is deactivated or destroyed.
//
// Routines: StartRoutine hands a task to a component. Because tasks are eager,
// the routine's first step has run before StartRoutine receives it, i.e.
// inside the call expression `StartRoutine(component, Step(...))`. The
// routine stops for good, its frame destroyed and never resumed again, when
// the component is destroyed or its object becomes inactive in the hierarchy
// or is destroyed (disabling the component alone does not stop it). A
// routine stopped while it is running (it deactivated its own object)
// finishes its current step and is destroyed at its next wait.
//
// When the host shuts down every waiting fire-and-forget task and routine is
// destroyed; tasks still owned by Task objects elsewhere stay suspended until
// their owners drop them.
class TaskScheduler {
public:
    // Failures go to `log`; waits read `time`.
    TaskScheduler(Log& log, const Time& time);
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // Starts `routine` as a routine of `owner`. An owner that is dead or
    // inactive stops it at once (logged as a warning); the handle then
    // reports it as not running.
    RoutineHandle StartRoutine(Component& owner, Task<void> routine);
    void StopRoutine(const RoutineHandle& routine);
    void StopAllRoutines(const Component& owner);
    bool IsRoutineRunning(const RoutineHandle& routine) const;

    // --- host frame loop ----------------------------------------------------
    void RunFrameUpdatePhase();
    // Routines of the object's components stop when it is deactivated or
    // destroyed.
    void OnObjectDeactivated(SceneObject& object);
    // Routines of a component stop when it is destroyed.
    void OnComponentDestroyed(Component& component);
    void Shutdown();

    // --- counts, for tests and diagnostics ------------------------------------
    std::size_t WaitingCount() const { return waits_.size() - tombstones_; }
    std::size_t RoutineCount() const { return routineCount_; }
    std::size_t DetachedCount() const { return detachedCount_; }
    // Coroutine frames alive (owned by tasks, routines or the scheduler).
    std::size_t LiveFrameCount() const { return frames_; }

    // --- for tasks and waits --------------------------------------------------
    std::int64_t CurrentFrame() const { return time_.FrameCount(); }
    double Now(TimeKind kind) const;
    bool IsShutDown() const { return shutDown_; }
    // Takes a forgotten task over; `hook` is told when it ends.
    static void Adopt(detail::PromiseBase& promise, TaskEndHook hook = {});
    // Inline: every wait that suspends registers.
    void Register(detail::WaitNode& node) {
        if (shutDown_) return;
        node.registeredWith_ = this;
        node.slot_ = waits_.size();
        waits_.push_back({&node, node.until_, node.clock_});
    }
    void Unregister(detail::WaitNode& node);
    void Bury(detail::PromiseBase& promise);
    // Inline: every new task links its frame.
    void LinkFrame(detail::PromiseBase& promise) {
        promise.next_ = frameList_;
        if (frameList_) frameList_->prev_ = &promise;
        frameList_ = &promise;
        ++frames_;
    }
    void UnlinkFrame(detail::PromiseBase& promise);
    void ReleaseRoutine(detail::PromiseBase& promise);
    bool RoutineMayResume(std::uint32_t slot) const;
    // A frame waiting on a finished task may not resume: stop its routine.
    void StopBlockedChain(detail::PromiseBase& waiter);
    // Logs the failure stored in a finished frame, named by its owner.
    void ReportFailure(const detail::PromiseBase& promise);

private:
    struct RoutineRecord {
        detail::PromiseBase* root = nullptr;
        Ref<Component> owner;
        const SceneObject* object = nullptr;
        std::uint32_t generation = 0;
    };

    void AdoptDetached(detail::PromiseBase& promise);
    void LogRoutineFailure(const Component* owner, const std::exception_ptr& error);
    RoutineRecord* FindRoutine(const RoutineHandle& routine);
    const RoutineRecord* FindRoutine(const RoutineHandle& routine) const;
    void StopSlot(std::uint32_t slot, bool destroyNow);
    void StopRoutinesOf(const SceneObject& object, const Component* onlyThis);
    void DestroyFrame(detail::PromiseBase& promise);
    void DrainGraveyard();
    void Compact();

    Log& log_;
    const Time& time_;
    std::shared_ptr<detail::SchedulerAnchor> anchor_;
    struct WaitEntry {
        detail::WaitNode* node;
        double until;
        detail::WaitClock clock;
    };
    std::vector<WaitEntry> waits_;
    std::size_t tombstones_ = 0;
    std::vector<RoutineRecord> routines_;
    std::vector<std::uint32_t> freeRoutineSlots_;
    std::unordered_map<const SceneObject*, std::vector<std::uint32_t>> routinesByObject_;
    std::vector<detail::PromiseBase*> graveyard_;
    detail::PromiseBase* frameList_ = nullptr;
    std::size_t routineCount_ = 0;
    std::size_t detachedCount_ = 0;
    std::size_t frames_ = 0;
    bool shutDown_ = false;
};

namespace detail {

inline PromiseBase::PromiseBase() : scheduler_(CurrentScheduler()) {
    if (scheduler_) scheduler_->LinkFrame(*this);
}

inline void WaitNode::SuspendIn(PromiseBase& promise) {
    promise_ = &promise;
    promise.onStack_ = false;
    if (!promise.scheduler_) return;
    if (promise.owner_ == FrameOwner::Abandoned || promise.stopRequested_) {
        promise.scheduler_->Bury(promise);
        return;
    }
    promise.scheduler_->Register(*this);
}

}  // namespace detail

// Starts a routine on a component (see TaskScheduler::StartRoutine).
RoutineHandle StartRoutine(Component& owner, Task<void> routine);
// Stops a routine; an ended routine or an empty handle is ignored.
void StopRoutine(const RoutineHandle& routine);

}  // namespace host
