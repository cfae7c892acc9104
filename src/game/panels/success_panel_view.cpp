/*
 * Connects the success panel's button to loading the next level, using the click and loader
 * helpers of EndGamePanelView.
 */
#include "game/panels/success_panel_view.h"

#include "framework/levels/i_level_loader.h"
#include "host/assets/describe.h"

namespace NumberCubes {

void SuccessPanelView::AddButtonListener() { AddClickAction(&SuccessPanelView::OnButtonClicked); }

void SuccessPanelView::OnButtonClicked() {
    // Without a loader the click does nothing more, as ActiveLoader has already logged the error
    // under this panel's name.
    if (auto* loader = ActiveLoader("SuccessPanelView")) loader->LoadNextLevel();
}

const host::TypeDescription& SuccessPanelView::Describe() {
    static const host::TypeDescription type =
        host::DescribeType<SuccessPanelView>("SuccessPanelView").Base<EndGamePanelView>().Build();
    return type;
}

}  // namespace NumberCubes
