#pragma once

#include "game/gameplay/on_destroy_notifier.h"
#include "host/core/connection.h"
#include "host/scene/scene_object.h"

namespace NumberCubes {

// Declares the current level won or lost on the registered progression
// manager, with every other setting at its default (score 0, the loader's
// own indices, the manager's own safety choice, every effect allowed). The
// manager announces the outcome (LevelCompletedEvent) before this returns.
// `who` names the caller in the error logged when no manager is registered.
void DeclareLevelComplete(bool isSuccess, const char* who);

// Whether destructions heard by `state` come from its level's own teardown:
// the state is being destroyed with its level (or its scene unloaded), or the
// host is shutting down. A verdict then would record an end nobody played.
bool IsLevelTeardown(const host::Component& state);

// Adds a new OnDestroyNotifier to `object` whose destroy event calls
// `(listener.*handler)()` for as long as the returned connection is kept.
template <class TListener>
host::Connection ListenToDestruction(host::SceneObject& object, TListener& listener, void (TListener::*handler)()) {
    auto& notifier = object.AddComponent<OnDestroyNotifier>();
    return notifier.onDestroy.Connect([&listener, handler] { (listener.*handler)(); });
}

}  // namespace NumberCubes
