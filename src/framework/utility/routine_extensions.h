#pragma once

#include "host/tasks/routine.h"
#include "host/tasks/task.h"

namespace host {
class Component;
}

namespace Lumfield::Ostrel::Common::Utility::Extensions {

// Starts routine on the component `host` and returns the handle of the
// running routine (tasks are eager: its first step has run on return).
host::RoutineHandle StartRoutineIn(host::Task<void> routine, host::Component& host);
// Stops that routine; an ended routine or an empty handle is ignored.
void StopRoutineIn(const host::RoutineHandle& handle, host::Component& host);

// The same on the global surrogate (kept across scene loads). While the host
// shuts down there is no surrogate: the routine is dropped (never resumed)
// with a warning and the handle is empty.
host::RoutineHandle StartRoutineInGlobalSurrogate(host::Task<void> routine);
void StopRoutineInGlobalSurrogate(const host::RoutineHandle& handle);

// The same on the current scene's surrogate: the routine stops with that scene.
host::RoutineHandle StartRoutineInSceneSurrogate(host::Task<void> routine);
void StopRoutineInSceneSurrogate(const host::RoutineHandle& handle);

}  // namespace Lumfield::Ostrel::Common::Utility::Extensions
