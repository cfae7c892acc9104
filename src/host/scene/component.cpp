/*
 * Forwards a component's questions to its owning object and passes changes of its flags on to the
 * scene tree.
 */
#include "host/scene/component.h"

#include "host/scene/scene_object.h"
#include "host/scene/scene_tree.h"

namespace host {

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

Host& Component::GetHost() const { return owner_->GetHost(); }

const std::string& Component::ObjectName() const { return owner_->Name(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is stored first, so the tree syncs against the new value; on a component that is
    // not alive only the flag changes.
    if (IsAlive()) owner_->tree_->SyncEnabled(*this);
}

void Component::SetPhysicsStepsPaused(bool paused) {
    if (physicsStepsPaused_ == paused) return;
    physicsStepsPaused_ = paused;
    if (IsAlive()) owner_->tree_->SyncPhysicsStepsPaused(*this);
}

bool Component::IsActiveAndEnabled() const {
    return IsAlive() && created_ && enabled_ && owner_->ActiveInHierarchy();
}

}  // namespace host
