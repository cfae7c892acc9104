#pragma once

#include <optional>
#include <string>

namespace host {
class Host;
}

namespace app {

// The game's start-up, in order: the module registry's modules (before any
// scene), the scene at build position 0 (the splash, which loads the game
// scene, whose LoadFirstLevelOnInit starts the first level), and once that
// first scene is there the developer menu's trigger (development builds
// only). With a first level given (--level), the game scene's
// LoadFirstLevelOnInit is held back and that level is loaded instead.
class StartUp {
public:
    StartUp(host::Host& host, std::optional<int> firstLevel) : host_(host), firstLevel_(firstLevel) {}

    // Boots the modules and asks for the first scene. False, with the reason
    // logged and printed, when the game cannot start.
    bool Begin();
    // Between frames: the first level override, once the game scene is there.
    void BetweenFrames();

private:
    host::Host& host_;
    std::optional<int> firstLevel_;
};

}  // namespace app
