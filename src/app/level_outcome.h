#pragma once

#include <string>

namespace host {
class Host;
}

namespace app {

enum class LevelOutcome { Playing, Won, Lost };

// Watches the level on the board: won once no number operator cube is left
// while the player's cube is, lost once the player's cube is gone. Reads
// the tags from GameConfig. Until the game's own states announce the end of
// a level, this is what tells the app (and its tests) how a run went.
class LevelOutcomeWatcher {
public:
    explicit LevelOutcomeWatcher(host::Host& host);

    // After each frame: the outcome so far. The first change away from
    // Playing is logged and printed ("numbercubes: level won" or
    // "numbercubes: level lost").
    LevelOutcome Update();
    LevelOutcome Outcome() const { return outcome_; }
    // Game seconds since the outcome was decided.
    float SecondsSinceEnd() const;

private:
    host::Host& host_;
    std::string playerTag_;
    std::string operatorTag_;
    bool sawBoard_ = false;
    LevelOutcome outcome_ = LevelOutcome::Playing;
    float endedAt_ = 0.0f;
};

}  // namespace app
