/*
 * Carries out the singleton slot's steps that need the full Host, going from a component to its
 * own host.
 */
#include "host/singleton_slot.h"

#include "host/host.h"

namespace host {

void RaiseHostError(const std::string& text) { throw HostError(text); }

}  // namespace host

namespace host::singleton_detail {

RunState& RunStateOf(const Component& component) { return component.GetHost().PerRun(); }

bool IsOnItsWayOut(const Component& component) {
    // Starts at the component's own object, so a pending grandparent counts as much.
    for (const SceneObject* o = &component.GetSceneObject(); o; o = o->Parent())
        if (o->IsPendingDestroy()) return true;
    return false;
}

void Warn(const Component& component, const std::string& text) { component.GetHost().Log().Warning(text); }

void DestroyLater(Component& component) { component.GetHost().Destroy(component); }

}  // namespace host::singleton_detail
