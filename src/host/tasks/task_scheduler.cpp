/*
 * Keeps coroutine frames moving from creation to destruction, resuming the ones whose waits are
 * over once per frame-update phase. A frame that suspends leaves an entry in waits_; the phase
 * walks those entries in order, resumes what is due and then closes the gaps. Adopt and
 * StartRoutine move a frame from its Task object to the scheduler, and routine slots with
 * generation numbers let handles outlive the routines they name. Frames that cannot be destroyed
 * on the spot go into graveyard_, which is drained only where the scheduler itself is in control.
 * Shutdown destroys what the scheduler owns and detaches the rest, so frames held by Task objects
 * can outlive it.
 */
#include "host/tasks/task_scheduler.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "host/core/type_name.h"
#include "host/log/log.h"
#include "host/scene/scene_object.h"
#include "host/time/time.h"
#include "host/tasks/task.h"

namespace host {

using detail::FrameOwner;
using detail::PromiseBase;
using detail::WaitNode;

namespace {
// A component as logs name it; null: a component that is gone.
std::string DescribeOwner(const Component* owner) {
    return owner ? fmt::format("{} on '{}'", SimpleTypeName(typeid(*owner)), owner->ObjectName())
                 : std::string("a destroyed component");
}
}  // namespace

TaskScheduler::TaskScheduler(Log& log, const Time& time)
    : log_(log), time_(time), anchor_(std::make_shared<detail::SchedulerAnchor>()) {
    // Handles share the anchor, not the scheduler, so they can ask whether the scheduler still
    // exists after it has gone.
    anchor_->scheduler = this;
}

TaskScheduler::~TaskScheduler() {
    // Runs while the anchor still points here, so destructors of frame locals can still use their
    // routine handles.
    Shutdown();
    anchor_->scheduler = nullptr;
}

double TaskScheduler::Now(TimeKind kind) const {
    const Time& time = time_;
    switch (kind) {
        case TimeKind::Game:
            return time.GameTime();
        case TimeKind::Unscaled:
            return time.UnscaledTime();
        case TimeKind::Real:
            return time.RealTimeSinceStartup();
    }
    // Reached only by a value outside the enumerators.
    return time.GameTime();
}

// --- ownership ------------------------------------------------------------------

void TaskScheduler::Adopt(PromiseBase& promise, TaskEndHook hook) {
    // Thrown before anything is changed, so the task keeps its present owner.
    if (promise.parent_) throw HostError("Task::Forget: the task is awaited by another task");
    TaskScheduler* scheduler = promise.scheduler_;
    promise.owner_ = FrameOwner::Detached;
    promise.endHook_ = hook;
    // Tasks are eager, so this one may have finished before it was forgotten. A hook takes the
    // place of the log: a failure is logged here only when there is no hook and nobody has
    // observed the error.
    if (promise.Done()) {
        if (promise.endHook_.function) promise.TellEnd(promise.EndOfFinished());
        else if (promise.State() == detail::TaskState::Failed && !promise.errorObserved_) promise.ReportFailure();
        promise.self_.destroy();
        return;
    }
    if (!scheduler || scheduler->shutDown_) {
        // It could never be resumed again (its hook hears it stopped).
        promise.self_.destroy();
        return;
    }
    scheduler->AdoptDetached(promise);
}

// The flag pairs this increment with the decrement in UnlinkFrame, so a frame that was never
// counted cannot lower the count.
void TaskScheduler::AdoptDetached(PromiseBase& promise) {
    promise.runsOnItsOwn_ = true;
    ++detachedCount_;
}

void TaskScheduler::UnlinkFrame(PromiseBase& promise) {
    // Only the head of the list has no predecessor; comparing with frameList_ keeps a frame that
    // is not linked from replacing the head.
    if (promise.prev_) promise.prev_->next_ = promise.next_;
    else if (frameList_ == &promise) frameList_ = promise.next_;
    if (promise.next_) promise.next_->prev_ = promise.prev_;
    promise.prev_ = promise.next_ = nullptr;
    --frames_;
    // A task forgotten once finished, or with no scheduler to run it, is
    // destroyed at once without being counted.
    if (promise.runsOnItsOwn_) {
        promise.runsOnItsOwn_ = false;
        --detachedCount_;
    }
}

void TaskScheduler::DestroyFrame(PromiseBase& promise) { promise.self_.destroy(); }

void TaskScheduler::Bury(PromiseBase& promise) {
    // A second entry for the same frame would make DrainGraveyard destroy it twice.
    if (promise.buried_) return;
    promise.buried_ = true;
    graveyard_.push_back(&promise);
}

void TaskScheduler::DrainGraveyard() {
    while (!graveyard_.empty()) {
        // Popped before it is destroyed, because destroying a frame runs the destructors of its
        // locals, and these may bury further frames. The loop picks those up as well.
        PromiseBase* promise = graveyard_.back();
        graveyard_.pop_back();
        DestroyFrame(*promise);
    }
}

// --- routines -----------------------------------------------------------------------

RoutineHandle TaskScheduler::StartRoutine(Component& owner, Task<void> routine) {
    if (!routine.IsValid()) throw HostError("StartRoutine: the task is empty");
    PromiseBase& promise = *routine.promise_ptr();
    if (promise.parent_) throw HostError("StartRoutine: the task is awaited by another task");
    const Component* liveOwner = owner.IsAlive() ? &owner : nullptr;
    if (promise.Done()) {
        // It finished within its first step.
        if (promise.State() == detail::TaskState::Failed) {
            // Marked as observed because it is logged here; Adopt, for one, reports only
            // unobserved failures.
            promise.errorObserved_ = true;
            LogRoutineFailure(liveOwner, promise.error_);
        }
        return {};
    }
    if (shutDown_ || !liveOwner || !owner.GetSceneObject().ActiveInHierarchy()) {
        log_.Warning(fmt::format("TaskScheduler: a routine cannot run on {}: {}", DescribeOwner(liveOwner),
                                           liveOwner ? "its object is inactive" : "it has been destroyed"));
        return {};  // the Task's destructor stops it
    }
    std::uint32_t slot;
    if (!freeRoutineSlots_.empty()) {
        // A reused slot keeps its raised generation. If slot 3 was released at generation 0, its
        // next routine gets generation 1, and an old handle for (3, 0) no longer matches in
        // FindRoutine.
        slot = freeRoutineSlots_.back();
        freeRoutineSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(routines_.size());
        routines_.emplace_back();
    }
    // Taken only after emplace_back, which may move the records.
    RoutineRecord& record = routines_[slot];
    // From here the Task parameter no longer owns the frame; otherwise its destructor would stop
    // the routine on return.
    routine.ReleasePromise();
    record.root = &promise;
    record.owner = Ref<Component>(owner);
    // Serves only as a lookup key and is not dereferenced, so ReleaseRoutine can still find the
    // list once the owner is gone.
    record.object = &owner.GetSceneObject();
    promise.owner_ = FrameOwner::Routine;
    promise.routineSlot_ = slot;
    ++routineCount_;
    routinesByObject_[record.object].push_back(slot);
    return RoutineHandle(anchor_, slot, record.generation);
}

void TaskScheduler::ReleaseRoutine(PromiseBase& promise) {
    const std::uint32_t slot = promise.routineSlot_;
    promise.routineSlot_ = detail::kNoRoutine;
    RoutineRecord& record = routines_[slot];
    if (auto it = routinesByObject_.find(record.object); it != routinesByObject_.end()) {
        auto& slots = it->second;
        slots.erase(std::remove(slots.begin(), slots.end(), slot), slots.end());
        if (slots.empty()) routinesByObject_.erase(it);
    }
    record.root = nullptr;
    record.owner.Reset();
    record.object = nullptr;
    // Invalidates every handle given out for this use of the slot.
    ++record.generation;
    freeRoutineSlots_.push_back(slot);
    --routineCount_;
}

TaskScheduler::RoutineRecord* TaskScheduler::FindRoutine(const RoutineHandle& routine) {
    // Slots and generations mean something only within one scheduler, so a handle from another one
    // is refused by its anchor.
    if (!routine.anchor_ || routine.anchor_.get() != anchor_.get() || routine.slot_ >= routines_.size()) return nullptr;
    RoutineRecord& record = routines_[routine.slot_];
    return record.root && record.generation == routine.generation_ ? &record : nullptr;
}

const TaskScheduler::RoutineRecord* TaskScheduler::FindRoutine(const RoutineHandle& routine) const {
    return const_cast<TaskScheduler*>(this)->FindRoutine(routine);
}

bool TaskScheduler::IsRoutineRunning(const RoutineHandle& routine) const {
    const RoutineRecord* record = FindRoutine(routine);
    // A routine asked to stop during its own step still has a live frame, but already counts as
    // not running.
    return record && !record->root->stopRequested_ && !record->root->buried_;
}

bool TaskScheduler::RoutineMayResume(std::uint32_t slot) const {
    // Also turns away kNoRoutine, the largest 32-bit value.
    if (slot >= routines_.size()) return false;
    const RoutineRecord& record = routines_[slot];
    const Component* owner = record.owner.Get();
    return record.root && owner && owner->GetSceneObject().ActiveInHierarchy();
}

void TaskScheduler::StopRoutine(const RoutineHandle& routine) {
    if (FindRoutine(routine)) StopSlot(routine.slot_, true);
}

void TaskScheduler::StopAllRoutines(const Component& owner) {
    if (owner.IsAlive()) StopRoutinesOf(owner.GetSceneObject(), &owner);
}

void TaskScheduler::StopSlot(std::uint32_t slot, bool destroyNow) {
    PromiseBase* root = routines_[slot].root;
    // A buried frame is already in graveyard_; destroying it here would leave a dangling pointer
    // there.
    if (!root || root->buried_) return;
    root->stopRequested_ = true;
    // A frame on the call stack cannot be destroyed yet: it is buried at its
    // next wait, or destroys itself when it finishes.
    if (root->onStack_) return;
    if (destroyNow) DestroyFrame(*root);
    else Bury(*root);
}

void TaskScheduler::StopRoutinesOf(const SceneObject& object, const Component* onlyThis) {
    if (routinesByObject_.empty()) return;
    auto it = routinesByObject_.find(&object);
    if (it == routinesByObject_.end()) return;
    // Stopping edits the list.
    const std::vector<std::uint32_t> slots = it->second;
    const Ref<Component> only(const_cast<Component*>(onlyThis));
    for (std::uint32_t slot : slots) {
        const RoutineRecord& record = routines_[slot];
        // Destroying one routine can end others in the copied list, and a freed slot may already
        // serve another object, so each slot is checked again.
        if (!record.root || record.object != &object) continue;
        if (onlyThis && !(record.owner == only)) continue;
        StopSlot(slot, true);
    }
}

void TaskScheduler::OnObjectDeactivated(SceneObject& object) { StopRoutinesOf(object, nullptr); }

void TaskScheduler::OnComponentDestroyed(Component& component) {
    StopRoutinesOf(component.GetSceneObject(), &component);
}

void TaskScheduler::StopBlockedChain(PromiseBase& waiter) {
    // Climbs to the outermost awaiting frame, since that one carries the owner. If routine A
    // awaits B and B awaits C, a blocked wait in C stops A. A root held by a Task object or
    // detached is left alone.
    PromiseBase* root = &waiter;
    while (root->parent_) root = root->parent_;
    if (root->owner_ == FrameOwner::Routine || root->owner_ == FrameOwner::Abandoned) {
        root->stopRequested_ = true;
        Bury(*root);
    }
}

// --- waits --------------------------------------------------------------------------

void TaskScheduler::Unregister(WaitNode& node) {
    // The entry stays as an empty place, so the positions stored in other nodes and the index of a
    // running phase remain valid until Compact.
    waits_[node.slot_].node = nullptr;
    node.registeredWith_ = nullptr;
    ++tombstones_;
}

void TaskScheduler::RunFrameUpdatePhase() {
    if (shutDown_) return;
    DrainGraveyard();
    // Clock readings, indexed by WaitClock.
    const Time& time = time_;
    // Read once, so all entries in this pass are compared with the same clocks. A NextFrame begun
    // in frame 10 has until 11: 10 < 11 skips it, and in frame 11 it is due. The first element
    // only fills the place of None.
    const double now[] = {0.0, static_cast<double>(time.FrameCount()), time.GameTime(), time.UnscaledTime(),
                          time.RealTimeSinceStartup()};
    // Waits that begin during this phase are first tested next frame.
    const std::size_t count = waits_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy, because a resumed task may register a new wait and make waits_ reallocate.
        const WaitEntry entry = waits_[i];
        if (!entry.node) continue;
        // Waits with a cancellable token use None, so they get past this test and notice a
        // cancellation in Ready before their time is up.
        if (entry.clock != detail::WaitClock::None && now[static_cast<int>(entry.clock)] < entry.until) continue;
        WaitNode* node = entry.node;
        PromiseBase& waiter = *node->promise_;
        // Asked before Ready, so the condition of a stopped routine is not called again.
        if (!waiter.MayResume()) {
            Unregister(*node);
            StopBlockedChain(waiter);
            DrainGraveyard();
            continue;
        }
        if (!node->Ready()) continue;
        // Must come before resume: the node lives inside the frame and may be gone once the
        // coroutine moves on.
        Unregister(*node);
        host::compat::coroutine_handle<> handle = waiter.self_;  // resume() is not const everywhere
        handle.resume();
        // Drained after each step, so frames buried by it are gone before the next entry is looked
        // at.
        DrainGraveyard();
    }
    Compact();
}

void TaskScheduler::Compact() {
    if (tombstones_ == 0) return;
    std::size_t kept = 0;
    for (const WaitEntry& entry : waits_) {
        if (!entry.node) continue;
        // Order is kept, so waits are still tested in the order they began. With A, empty, C, the
        // node of C moves from slot 2 to 1 and the size becomes 2.
        entry.node->slot_ = kept;
        waits_[kept++] = entry;
    }
    waits_.resize(kept);
    tombstones_ = 0;
}

// --- failures and shutdown ------------------------------------------------------------

void TaskScheduler::LogRoutineFailure(const Component* owner, const std::exception_ptr& error) {
    log_.Error(
        fmt::format("TaskScheduler: a routine of {} failed: {}", DescribeOwner(owner), detail::DescribeError(error)));
}

void TaskScheduler::ReportFailure(const PromiseBase& promise) {
    switch (promise.owner_) {
        case FrameOwner::Detached:
            log_.Error("TaskScheduler: a fire-and-forget task failed: " + detail::DescribeError(promise.error_));
            return;
        case FrameOwner::Routine:
            // A missing slot or a dead owner gives null, which the log names as a destroyed
            // component.
            LogRoutineFailure(
                promise.routineSlot_ < routines_.size() ? routines_[promise.routineSlot_].owner.Get() : nullptr,
                promise.error_);
            return;
        case FrameOwner::Task:
        case FrameOwner::Abandoned:
            log_.Error("TaskScheduler: a task failed and nothing awaited it: " +
                                 detail::DescribeError(promise.error_));
            return;
    }
}

void TaskScheduler::Shutdown() {
    if (shutDown_) return;
    // Set before any frame is destroyed: code run by their destructors can then neither register
    // waits nor start routines, so routines_ does not grow during the loop below.
    shutDown_ = true;
    if (detail::runningScheduler == this) detail::runningScheduler = nullptr;  // new tasks cannot wait
    DrainGraveyard();
    for (RoutineRecord& record : routines_)
        if (record.root && !record.root->buried_) DestroyFrame(*record.root);
    // Destroying one never destroys another that runs on its own (those
    // belong to this scheduler alone), so they can be gathered first.
    std::vector<PromiseBase*> detached;
    detached.reserve(detachedCount_);
    for (PromiseBase* promise = frameList_; promise; promise = promise->next_)
        if (promise->runsOnItsOwn_) detached.push_back(promise);
    for (PromiseBase* promise : detached) DestroyFrame(*promise);
    DrainGraveyard();
    // What is left belongs to Task objects held elsewhere; they stay suspended
    // until their owners drop them, without this scheduler.
    for (PromiseBase* promise = frameList_; promise;) {
        // Read first, as the links are cleared below.
        PromiseBase* next = promise->next_;
        // Without a scheduler, SuspendIn returns before it registers or buries anything.
        promise->scheduler_ = nullptr;
        promise->prev_ = promise->next_ = nullptr;
        promise = next;
    }
    frameList_ = nullptr;
    frames_ = 0;
    // The surviving nodes must forget this scheduler, or destroying them later would unregister
    // them from a cleared list.
    for (const WaitEntry& entry : waits_)
        if (entry.node) entry.node->registeredWith_ = nullptr;
    waits_.clear();
    tombstones_ = 0;
    routinesByObject_.clear();
}

// --- free helpers ------------------------------------------------------------------------

bool RoutineHandle::IsRunning() const {
    // The first test covers an empty handle, the second a scheduler that has been destroyed.
    return anchor_ && anchor_->scheduler && anchor_->scheduler->IsRoutineRunning(*this);
}

void StopRoutine(const RoutineHandle& routine) {
    if (routine.anchor_ && routine.anchor_->scheduler) routine.anchor_->scheduler->StopRoutine(routine);
}

}  // namespace host
