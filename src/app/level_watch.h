#pragma once

#include <cstdint>
#include <optional>

#include "framework/levels/level_completed_event.h"
#include "framework/levels/level_load_completed_event.h"
#include "host/core/connection.h"
#include "host/core/object.h"

namespace host {
class Button;
class Host;
}  // namespace host

namespace app {

enum class LevelVerdict { Playing, Won, Lost };

// What the app's scripts and its outcome line need to know about the game:
// the level on the board and its verdict, levels won this run, the player's
// number, whether the board takes a swipe now and whether an end panel is
// fully shown. Reads the game as it stands; changes nothing.
class LevelWatch {
public:
    explicit LevelWatch(host::Host& host);

    // After every frame: follows the player's number while the cube lives.
    void Update();

    // Levels loaded so far (every load, reloads included).
    int LoadsCompleted() const { return loads_; }
    // The database index of the level on the board; -1 before the first.
    std::int32_t LevelIndex() const { return levelIndex_; }
    LevelVerdict Verdict() const { return verdict_; }
    int LevelsWon() const { return wins_; }
    // The player's number, as last seen on its cube (the number it had when
    // it was eaten, after a loss); nullopt before a level is on the board.
    std::optional<std::uint32_t> PlayerNumber() const { return playerNumber_; }

    // A level is loaded and playing, its presenter enabled and idle, and no
    // pointer is held: a swipe now is taken at once.
    bool BoardTakesASwipe() const;
    // The end panel of the verdict (success or fail) is fully shown and takes
    // touches; its button, or nullptr while it is not.
    host::Button* ShownEndPanelButton() const;

private:
    void OnLevelCompleted(host::Object* sender, Lumfield::Ostrel::Common::LevelManagement::Events::LevelCompletedEvent e);
    void OnLevelLoaded(host::Object* sender,
                       Lumfield::Ostrel::Common::LevelManagement::Events::LevelLoadCompletedEvent e);

    host::Host& host_;
    int loads_ = 0;
    std::int32_t levelIndex_ = -1;
    LevelVerdict verdict_ = LevelVerdict::Playing;
    int wins_ = 0;
    std::optional<std::uint32_t> playerNumber_;
    host::Connection completed_;
    host::Connection loaded_;
};

}  // namespace app
