/*
 * Turns a finished level into run flags, stored progress and an event. HandleLevelComplete takes
 * the level's indices from the active loader unless the caller overrides them, then updates the
 * flags, writes the preference entries on a win and emits LevelCompletedEvent.
 * didHandleCompleteForCurrentLevel_ ties it to the loader's events: a handled completion sets it
 * and the next LevelLoadCompletedEvent clears it.
 */
#include "framework/levels/progression_manager.h"

#include <fmt/format.h>

#include "framework/core/event_bus.h"
#include "framework/core/player_prefs_gateway.h"
#include "framework/levels/i_level_database.h"
#include "framework/levels/i_level_loader.h"
#include "framework/levels/level_completed_event.h"
#include "framework/levels/level_service_locator.h"
#include "host/assets/describe.h"
#include "host/host.h"

namespace Lumfield::Ostrel::Common::LevelManagement {

namespace {

using Core::PlayerPrefsGateway;
using Lumfield::Ostrel::Common::EventBus::EventBus;
using Lumfield::Ostrel::Common::EventBus::MakeListener;

}  // namespace

// Either entry is enough. A win on level 0 of 5 stores the level index but not the completed-once
// entry, and still counts as progress.
bool ProgressionManager::HasAnyProgressionData() {
    return PlayerPrefsGateway::LevelManagement::LastSuccessfulLevelIndex().HasValue() ||
           PlayerPrefsGateway::LevelManagement::DidCompleteAtLeastOnce().HasValue();
}

void ProgressionManager::Init() {
    SingletonModule::Init();
    LevelServiceLocator::Instance().RegisterActiveProgressionManager(*this);
}

void ProgressionManager::InitSecondPass() {
    SingletonModule::InitSecondPass();
    EventBus<Events::LevelLoadCompletedEvent>::AddListener(MakeListener<&ProgressionManager::OnLevelLoadComplete>(this));
}

void ProgressionManager::OnLevelLoadComplete(host::Object* /*sender*/, Events::LevelLoadCompletedEvent /*e*/) {
    // Without this reset the safety checks would refuse the completion of every level after the
    // first one handled.
    didHandleCompleteForCurrentLevel_ = false;
}

void ProgressionManager::HandleLevelComplete(bool isSuccess, std::int32_t score,
                                             std::optional<std::int32_t> levelIndexOverride,
                                             std::optional<std::int32_t> virtualLevelIndexOverride,
                                             std::optional<bool> canPerformSafetyChecks,
                                             bool canSetDidHandleCompleteForCurrentLevel,
                                             bool canSetLastSuccessfulLevelIndex,
                                             bool canSetLastSuccessfulVirtualLevelIndex,
                                             bool canSetDidCompleteAtLeastOnce, bool canSetWasLatestCompleteASuccess) {
    host::Host& host = GetHost();
    // The locator's slots are filled at start-up; an empty one is an
    // authoring error of the module registry.
    Loaders::ILevelLoader& loader = LevelServiceLocator::Instance().RequireActiveLoader(TypeName);
    // An explicit argument wins over the platform default. With the checks off, the same loaded
    // level can be completed repeatedly, and each call writes and emits again.
    const bool safetyChecks = canPerformSafetyChecks.value_or(!host.Platform().IsAuthoringTool());
    if (safetyChecks) {
        // Both refusals return before any flag, preference entry or event is touched.
        if (!loader.HasFirstLevelOfTheSessionLoaded()) {
            host.Log().Error("ProgressionManager: Cannot handle level complete, no levels are loaded yet!");
            return;
        }
        if (didHandleCompleteForCurrentLevel_) {
            host.Log().Warning(fmt::format("{0}: Complete of level {1} already handled! Ignoring.", TypeName,
                                              loader.CurrentLevelIndex()));
            return;
        }
    }

    // This follows the reported result even when the overrides name another level; a loss sets it
    // to false.
    if (canSetWasLatestCompleteASuccess) wasLatestCompleteASuccess_ = isSuccess;
    // The two overrides are independent: with only levelIndexOverride = 3 while the loader's
    // virtual index is 12, the pair 3 and 12 is stored and announced.
    const std::int32_t levelIndex = levelIndexOverride.value_or(loader.CurrentLevelIndex());
    const std::int32_t virtualLevelIndex = virtualLevelIndexOverride.value_or(loader.VirtualCurrentLevelIndex());
    // A completion reported for another level does not mark the current one.
    if (canSetDidHandleCompleteForCurrentLevel && levelIndex == loader.CurrentLevelIndex())
        didHandleCompleteForCurrentLevel_ = true;

    // A loss skips all the writes and goes straight to the event.
    if (isSuccess) {
        // This keeps the latest win, not the highest: winning level 7 and then level 2 leaves 2
        // stored.
        if (canSetLastSuccessfulLevelIndex)
            PlayerPrefsGateway::LevelManagement::LastSuccessfulLevelIndex().SetValue(levelIndex);
        if (canSetLastSuccessfulVirtualLevelIndex)
            PlayerPrefsGateway::LevelManagement::LastSuccessfulVirtualLevelIndex().SetValue(virtualLevelIndex);
        // Only a win on the last index sets this entry: with 10 levels, that is index 9. It is
        // never set back to false here. The database is looked up only when the switch is on, so a
        // caller that turns it off needs no registered database.
        if (canSetDidCompleteAtLeastOnce && levelIndex == LevelServiceLocator::Instance().RequireActiveDatabase(TypeName).LevelCount() - 1)
            PlayerPrefsGateway::LevelManagement::DidCompleteAtLeastOnce().SetValue(true);
    }

    // Sent last, when the flags and stored entries already hold this result, so a listener can
    // read them.
    EventBus<Events::LevelCompletedEvent>::Emit(this,
                                                Events::LevelCompletedEvent(levelIndex, virtualLevelIndex, isSuccess, score));
}

const host::TypeDescription& ProgressionManager::Describe() {
    static const host::TypeDescription type = host::DescribeType<ProgressionManager>("ProgressionManager").Build();
    return type;
}

}  // namespace Lumfield::Ostrel::Common::LevelManagement
