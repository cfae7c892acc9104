#include "level_outcome.h"

#include <iostream>

#include "game/gameplay/game_config.h"
#include "host/host.h"

namespace app {

LevelOutcomeWatcher::LevelOutcomeWatcher(host::Host& host) : host_(host) {
    const NumberCubes::GameConfig& config = NumberCubes::GameConfig::Instance();
    playerTag_ = config.PlayerTag;
    operatorTag_ = config.NumberOperatorTag;
}

LevelOutcome LevelOutcomeWatcher::Update() {
    if (outcome_ != LevelOutcome::Playing) return outcome_;
    const bool player = host_.FindWithTag(playerTag_) != nullptr;
    const bool operators = host_.FindWithTag(operatorTag_) != nullptr;
    if (!sawBoard_) {
        sawBoard_ = player && operators;  // a board to play
        return outcome_;
    }
    if (player && operators) return outcome_;
    outcome_ = player ? LevelOutcome::Won : LevelOutcome::Lost;
    endedAt_ = host_.GetTime().UnscaledTime();
    const std::string line = outcome_ == LevelOutcome::Won ? "numbercubes: level won" : "numbercubes: level lost";
    host_.GetLog().Info(line);
    std::cout << line << std::endl;
    return outcome_;
}

float LevelOutcomeWatcher::SecondsSinceEnd() const {
    return outcome_ == LevelOutcome::Playing ? 0.0f : host_.GetTime().UnscaledTime() - endedAt_;
}

}  // namespace app
