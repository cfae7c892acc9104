/*
 * Holds the two steps the play states share when a cube is destroyed: first telling a played
 * destruction from a teardown, then reporting the verdict to the active progression manager. The
 * teardown test has to come before the declaration, which makes no such check itself.
 */
#include "game/states/level_verdict.h"

#include <optional>
#include <string>

#include "framework/levels/level_service_locator.h"
#include "framework/levels/progression_manager.h"
#include "host/host.h"

namespace NumberCubes {

bool IsLevelTeardown(const host::Component& state) {
    return state.IsBeingDestroyed() || state.GetHost().IsShuttingDown();
}

void DeclareLevelComplete(bool isSuccess, const char* who) {
    using Lumfield::Ostrel::Common::LevelManagement::LevelServiceLocator;
    // The manager is looked up at each call, so the one registered at that moment gets the
    // verdict.
    auto* progression = LevelServiceLocator::Instance().ActiveProgressionManager();
    if (!progression) {
        // Callers get no result back, so this log entry is the only sign of a lost verdict.
        host::Host::Current().GetLog().Error(std::string(who) +
                                             ": no progression manager is registered; the level's end is lost");
        return;
    }
    progression->HandleLevelComplete(isSuccess, /*score*/ 0, /*levelIndexOverride*/ std::nullopt,
                                     /*virtualLevelIndexOverride*/ std::nullopt,
                                     /*canPerformSafetyChecks*/ std::nullopt,
                                     /*canSetDidHandleCompleteForCurrentLevel*/ true,
                                     /*canSetLastSuccessfulLevelIndex*/ true,
                                     /*canSetLastSuccessfulVirtualLevelIndex*/ true,
                                     /*canSetDidCompleteAtLeastOnce*/ true,
                                     /*canSetWasLatestCompleteASuccess*/ true);
}

}  // namespace NumberCubes
