#pragma once

#include "host/core/ref.h"
#include "host/scene/component.h"
#include "host/ui/canvas.h"
#include "host/ui/dropdown.h"

namespace host {
class TypeDescription;
}

namespace Lumfield::Ostrel::Common {

// The developer menu: lists the levels, jumps to one, completes the current
// one and moves on, reloads, hides the other user interface, wipes the
// saved preferences and closes itself; with pauseGame the game's time scale
// is 0 while it exists. Its buttons are wired to the public operations in
// its template. Every operation is virtual so that a project can supply a
// derived menu (through the "DebugMenuOverride" resource).
//
// Creation announces DebugMenuOpenedEvent, destruction (by CloseDebugMenu
// or a scene load) DebugMenuClosedEvent, each with the menu as sender.
class DebugMenu : public host::Component {
public:
    // Authored: "levelDropdown", "pauseGame"; operations LoadNextLevel,
    // ReloadCurrentLevel, LoadLevelWithIndex, ToggleUI, DeleteSaves,
    // CloseDebugMenu.
    static const host::TypeDescription& Describe();

    DebugMenu() = default;
    DebugMenu(host::Ref<host::Dropdown> levelDropdown, bool pauseGame)
        : levelDropdown(std::move(levelDropdown)), pauseGame(pauseGame) {}

    // Records a won completion of the current level, then asks the active
    // loader for the next level.
    virtual void LoadNextLevel();
    virtual void ReloadCurrentLevel();
    // Loads the level whose number (index + 1) the selected option shows. An
    // option that is not a decimal whole number logs a warning and loads
    // nothing; an empty list does nothing.
    virtual void LoadLevelWithIndex();
    // Flips the shared UI switch and shows or hides every canvas on an active
    // object, except this menu's own, to match.
    virtual void ToggleUI();
    // Deletes every key of the preference store, the saved progress included.
    virtual void DeleteSaves();
    // Destroys the menu's object.
    virtual void CloseDebugMenu();

    // Whether the other user interface is shown; shared by every menu and
    // kept from one menu to the next for the host's run (true when it starts).
    static bool UIEnabled();

protected:
    // Finds the menu's canvas, pauses when asked, announces the opening.
    void OnCreate() override;
    // Fills the level list with "1" to the database's level count.
    void OnStart() override;
    // Restores the time scale when it paused, announces the closing.
    void OnDestroy() override;

    host::Ref<host::Dropdown> levelDropdown;
    bool pauseGame = false;
    host::Ref<host::Canvas> canvas;
    float oldTimeScale = 1.0f;
};

}  // namespace Lumfield::Ostrel::Common
