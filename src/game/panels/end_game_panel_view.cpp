/*
 * Fills in the level label and connects or disconnects the button for the end-game panels. The
 * loader is fetched from LevelServiceLocator at each use, so a panel never holds one of its own.
 * Derived panels hand their click handler to AddClickAction.
 */
#include "game/panels/end_game_panel_view.h"

#include <string>

#include "framework/core/debug_logger.h"
#include "framework/levels/i_level_loader.h"
#include "framework/levels/level_service_locator.h"
#include "host/assets/describe.h"
#include "host/host.h"

namespace NumberCubes {

using Lumfield::Ostrel::Common::LevelManagement::LevelServiceLocator;
using Lumfield::Ostrel::Common::LevelManagement::Loaders::ILevelLoader;

// Callers must test the result, since a missing loader is logged but not thrown.
ILevelLoader* EndGamePanelView::ActiveLoader(const char* who) {
    ILevelLoader* loader = LevelServiceLocator::Instance().ActiveLoader();
    if (!loader)
        Lumfield::Ostrel::Common::Core::DebugLogger::Error(
            std::string(who) + ": no level loader is registered; add one to the module registry");
    return loader;
}

// Dereferences the loader unchecked, so call it only after ActiveLoader has returned one.
std::int32_t EndGamePanelView::CurrentVirtualLevelIndex() {
    return LevelServiceLocator::Instance().ActiveLoader()->VirtualCurrentLevelIndex();
}

// Index 0 reads "LVL 1"; without a label or a loader the text stays as it was.
void EndGamePanelView::HandleLevelText() {
    host::TextLabel* label = levelLabel.Get();
    if (!label) {
        GetHost().Log().Error("EndGamePanelView: " + ObjectName() + " has no level label");
        return;
    }
    if (!ActiveLoader("EndGamePanelView")) return;
    // Widened: the index plus one never wraps.
    label->SetText("LVL " + std::to_string(static_cast<std::int64_t>(CurrentVirtualLevelIndex()) + 1));
}

// A plain function pointer carries no panel, so the handler has to reach the loader through static
// calls.
void EndGamePanelView::AddClickAction(void (*action)()) {
    host::Button* target = button.Get();
    if (!target) {
        GetHost().Log().Error("EndGamePanelView: " + ObjectName() + " has no button");
        return;
    }
    target->OnClick().AddListener(action);
}

void EndGamePanelView::RemoveButtonListener() {
    // No error here, unlike in AddClickAction: without a button there is nothing to disconnect.
    if (host::Button* target = button.Get()) target->OnClick().RemoveAllListeners();
}

const host::TypeDescription& EndGamePanelView::Describe() {
    static const host::TypeDescription type = host::DescribeType<EndGamePanelView>("EndGamePanelView")
                                                  .Field("levelLabel", &EndGamePanelView::levelLabel)
                                                  .Field("button", &EndGamePanelView::button)
                                                  .Build();
    return type;
}

}  // namespace NumberCubes
