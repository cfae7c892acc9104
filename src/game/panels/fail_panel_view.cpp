/*
 * Connects the fail panel's button to a reload of the current level, using the click and loader
 * helpers of EndGamePanelView.
 */
#include "game/panels/fail_panel_view.h"

#include "framework/levels/i_level_loader.h"
#include "host/assets/describe.h"

namespace NumberCubes {

void FailPanelView::AddButtonListener() { AddClickAction(&FailPanelView::OnButtonClicked); }

void FailPanelView::OnButtonClicked() {
    // Without a loader the click does nothing more, as ActiveLoader has already logged the error
    // under this panel's name.
    if (auto* loader = ActiveLoader("FailPanelView")) loader->ReloadCurrentLevel();
}

const host::TypeDescription& FailPanelView::Describe() {
    static const host::TypeDescription type =
        host::DescribeType<FailPanelView>("FailPanelView").Base<EndGamePanelView>().Build();
    return type;
}

}  // namespace NumberCubes
