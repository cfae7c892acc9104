/*
 * Each recorded call writes its journal entry first, then runs at most one matching hook, the
 * earliest added.
 */
#include "support/recording_component.h"

namespace testing_support {

void RecordingComponent::Record(const char* callback) {
    journal_->push_back(label_ + "." + callback);
    for (auto it = hooks_.begin(); it != hooks_.end(); ++it) {
        if (it->callback != callback) continue;
        Action action = std::move(it->action);
        // Erased before the call, so the action may add hooks or cause this callback again.
        hooks_.erase(it);
        action(*this);
        return;
    }
}

}  // namespace testing_support
