/*
 * Starts and stops routines on a given component or on one of two surrogate components, global or
 * per scene. Surrogate starts share one helper that copes with an absent surrogate, and the handle
 * a start returns is what the stop functions take.
 */
#include "framework/utility/routine_extensions.h"

#include "framework/utility/component_surrogates.h"
#include "host/host.h"

namespace Lumfield::Ostrel::Common::Utility::Extensions {

namespace {

host::RoutineHandle StartOnSurrogate(host::Component* surrogate, host::Task<void> routine, const char* name) {
    // The task is held by value, so returning here discards it. The log belongs to the host, so
    // the warning needs a current host; without one the empty handle is the only sign.
    if (!surrogate) {
        if (host::Host::HasCurrent())
            host::Host::Current().Log().Warning(std::string(name) +
                                                   ": the host is shutting down; the routine was not started.");
        return {};
    }
    return host::StartRoutine(*surrogate, std::move(routine));
}

}  // namespace

host::RoutineHandle StartRoutineIn(host::Task<void> routine, host::Component& host) {
    return host::StartRoutine(host, std::move(routine));
}

// The handle alone identifies the routine, so the component is not consulted.
void StopRoutineIn(const host::RoutineHandle& handle, host::Component&) { host::StopRoutine(handle); }

host::RoutineHandle StartRoutineInGlobalSurrogate(host::Task<void> routine) {
    return StartOnSurrogate(GlobalComponentSurrogate::Instance(), std::move(routine), "GlobalComponentSurrogate");
}

void StopRoutineInGlobalSurrogate(const host::RoutineHandle& handle) { host::StopRoutine(handle); }

host::RoutineHandle StartRoutineInSceneSurrogate(host::Task<void> routine) {
    return StartOnSurrogate(SceneComponentSurrogate::Instance(), std::move(routine), "SceneComponentSurrogate");
}

void StopRoutineInSceneSurrogate(const host::RoutineHandle& handle) { host::StopRoutine(handle); }

}  // namespace Lumfield::Ostrel::Common::Utility::Extensions
