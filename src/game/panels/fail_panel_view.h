#pragma once

#include "game/panels/end_game_panel_view.h"

namespace NumberCubes {

// The fail panel: its button reloads the current level.
class FailPanelView final : public EndGamePanelView {
public:
    static const host::TypeDescription& Describe();

    void AddButtonListener() override;

private:
    // The one listener of every FailPanelView: ReloadCurrentLevel() on the active loader.
    static void OnButtonClicked();
};

}  // namespace NumberCubes
