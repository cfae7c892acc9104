#pragma once

#include <string>
#include <string_view>

#include "framework/core/singleton_module.h"

namespace host {
class TypeDescription;
}

namespace NumberCubes {

// Shared settings; nothing in the game reads them yet.
struct SharedConfiguration {};

// The game's settings: the tags that tell the cubes apart and the swipe
// threshold. All authored; an unset text is empty, an unset number 0.
class GameConfig : public Lumfield::Ostrel::Common::ModuleManagement::SingletonModule<GameConfig> {
public:
    static const host::TypeDescription& Describe();
    static constexpr std::string_view TypeName = "GameConfig";
    static constexpr std::string_view MenuName = "Lumfield/GAME NAME HERE/GameConfig";
    static constexpr std::string_view DefaultFileName = "GameConfig";

    const SharedConfiguration& Shared() const { return shared_; }

    // Tags
    std::string NumberOperatorTag;
    std::string WallTag;
    std::string PlayerTag;
    // Input: how far, in inches of screen, a drag must go along its main
    // axis to count as a swipe; never negative.
    float SwipeThresholdInInch = 0.0f;

private:
    void SetShared(SharedConfiguration shared) { shared_ = shared; }

    SharedConfiguration shared_;
};

}  // namespace NumberCubes
