#include "host/host.h"
#include "host/tasks/task.h"
#include "host/tasks/task_scheduler.h"

namespace host {

// The component's own host runs the routine.
RoutineHandle StartRoutine(Component& owner, Task<void> routine) {
    if (!owner.IsAlive()) throw HostError("StartRoutine: the component has been destroyed");
    return owner.GetHost().Tasks().StartRoutine(owner, std::move(routine));
}

}  // namespace host
