#include "game/panels/success_panel_view.h"

#include <exception>
#include <string>

#include "framework/levels/i_level_database.h"
#include "framework/levels/i_level_loader.h"
#include "framework/levels/level_service_locator.h"
#include "host/assets/describe.h"
#include "host/host.h"

namespace NumberCubes {

void SuccessPanelView::AddButtonListener() { AddClickAction(&SuccessPanelView::OnButtonClicked); }

void SuccessPanelView::OnButtonClicked() {
    using Lumfield::Ostrel::Common::LevelManagement::LevelServiceLocator;
    auto* loader = ActiveLoader("SuccessPanelView");
    if (!loader) return;
    try {
        loader->LoadNextLevel();
    } catch (const std::exception& e) {
        // The panel is the player's one way on: a choice that fails (the
        // random table offers no other level within its search) must not
        // leave them on it. The level after this one in the database instead.
        const auto* database = LevelServiceLocator::Instance().ActiveDatabase();
        const std::int32_t count = database ? database->LevelCount() : 0;
        host::Host::Current().GetLog().Error(std::string("SuccessPanelView: LoadNextLevel failed: ") + e.what() +
                                             "\nLoading the level that follows in the level database instead.");
        if (count > 0) loader->LoadLevelWithIndex((loader->CurrentLevelIndex() + 1) % count, false);
    }
}

const host::TypeDescription& SuccessPanelView::Describe() {
    static const host::TypeDescription type =
        host::DescribeType<SuccessPanelView>("SuccessPanelView").Base<EndGamePanelView>().Build();
    return type;
}

}  // namespace NumberCubes
