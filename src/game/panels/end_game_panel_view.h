#pragma once

#include <cstdint>

#include "host/core/ref.h"
#include "host/scene/component.h"
#include "host/ui/button.h"
#include "host/ui/graphic.h"

namespace host {
class TypeDescription;
}

namespace Lumfield::Ostrel::Common::LevelManagement::Loaders {
class ILevelLoader;
}

namespace NumberCubes {

// The view inside an end-game menu: a label with the level number and one
// button. The panel does nothing by itself; its state adds the button's
// action while it is the active state, removes it when it stops being
// active, and sets the label when it is entered.
class EndGamePanelView : public host::Component {
public:
    // Authored: "levelLabel", "button".
    static const host::TypeDescription& Describe();

    // The label reads "LVL " and the level number the player sees (the
    // active loader's virtual level index plus one).
    void HandleLevelText();
    // Adds the panel's action to the button's click event.
    virtual void AddButtonListener() = 0;
    // Removes every listener code has added to the button's click event.
    void RemoveButtonListener();

    host::Button* GetButton() const { return button.Get(); }
    host::TextLabel* LevelLabel() const { return levelLabel.Get(); }

protected:
    EndGamePanelView() = default;

    // Adds `action` to the button's click event (an error when there is no
    // button).
    void AddClickAction(void (*action)());
    // The active level loader, or nullptr (an error is logged, naming the
    // panel kind `who`).
    static Lumfield::Ostrel::Common::LevelManagement::Loaders::ILevelLoader* ActiveLoader(const char* who);

    host::Ref<host::TextLabel> levelLabel;
    host::Ref<host::Button> button;

private:
    static std::int32_t CurrentVirtualLevelIndex();
};

}  // namespace NumberCubes
