#include "host/scene/component.h"

#include "host/host.h"

namespace host {

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

Host& Component::GetHost() const { return owner_->GetHost(); }

const std::string& Component::ObjectName() const { return owner_->Name(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (IsAlive()) owner_->GetHost().Tree().SyncEnabled(*this);
}

void Component::SetPhysicsStepsPaused(bool paused) {
    if (physicsStepsPaused_ == paused) return;
    physicsStepsPaused_ = paused;
    if (IsAlive()) owner_->GetHost().Tree().SyncPhysicsStepsPaused(*this);
}

bool Component::IsActiveAndEnabled() const {
    return IsAlive() && created_ && enabled_ && owner_->ActiveInHierarchy();
}

}  // namespace host
