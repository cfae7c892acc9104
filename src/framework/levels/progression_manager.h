#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/core/singleton_module.h"
#include "framework/levels/level_load_completed_event.h"

namespace host {
class Object;
class TypeDescription;
}  // namespace host

namespace Lumfield::Ostrel::Common::LevelManagement {

// The one place where a level is declared finished. A win persists the
// player's progress (the three PlayerPrefsGateway::LevelManagement entries,
// which the level loader reads at the next start); a win or a loss is then
// announced as a LevelCompletedEvent. Registers with LevelServiceLocator in
// the first start-up pass (the locator stands before it in the registry) and
// listens for LevelLoadCompletedEvent from the second.
class ProgressionManager final : public ModuleManagement::SingletonModule<ProgressionManager> {
public:
    static const host::TypeDescription& Describe();
    static constexpr std::string_view TypeName = "ProgressionManager";
    static constexpr std::string_view MenuName = "Lumfield/ProgressionManager";

    ProgressionManager() = default;

    // The level now loaded has already been declared complete; cleared by
    // every completed load (a reload counts as a new level to handle).
    bool DidHandleCompleteForCurrentLevel() const { return didHandleCompleteForCurrentLevel_; }
    // The latest declared completion was a win.
    bool WasLatestCompleteASuccess() const { return wasLatestCompleteASuccess_; }

    // Whether any progress is stored (the virtual index entry is not consulted).
    static bool HasAnyProgressionData();

    // Declares the current level won or lost. With the safety checks on (the
    // default outside the authoring tool) a call before any level was asked
    // for, or a second call for the same loaded level, is refused with a log
    // line. The overrides report and persist other indices; the canSet
    // switches leave single effects out. Writes go to the preference store
    // at once; the store commits them together at the end of the frame.
    void HandleLevelComplete(bool isSuccess, std::int32_t score = 0,
                             std::optional<std::int32_t> levelIndexOverride = std::nullopt,
                             std::optional<std::int32_t> virtualLevelIndexOverride = std::nullopt,
                             std::optional<bool> canPerformSafetyChecks = std::nullopt,
                             bool canSetDidHandleCompleteForCurrentLevel = true,
                             bool canSetLastSuccessfulLevelIndex = true,
                             bool canSetLastSuccessfulVirtualLevelIndex = true, bool canSetDidCompleteAtLeastOnce = true,
                             bool canSetWasLatestCompleteASuccess = true);

protected:
    void Init() override;
    void InitSecondPass() override;

private:
    void OnLevelLoadComplete(host::Object* sender, Events::LevelLoadCompletedEvent e);

    bool didHandleCompleteForCurrentLevel_ = false;
    bool wasLatestCompleteASuccess_ = false;
};

}  // namespace Lumfield::Ostrel::Common::LevelManagement
