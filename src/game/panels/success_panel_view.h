#pragma once

#include "game/panels/end_game_panel_view.h"

namespace NumberCubes {

// The success panel: its button loads the next level.
class SuccessPanelView final : public EndGamePanelView {
public:
    static const host::TypeDescription& Describe();

    void AddButtonListener() override;

private:
    // The one listener of every SuccessPanelView: LoadNextLevel() on the active loader.
    static void OnButtonClicked();
};

}  // namespace NumberCubes
