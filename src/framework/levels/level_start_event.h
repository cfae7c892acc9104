#pragma once

#include <cstdint>

#include "framework/utility/object_summary.h"

namespace Lumfield::Ostrel::Common {

// A level's database index and virtual index. Nothing sends it on the event
// bus; CurrentLevel() reads the active loader.
class LevelStartEvent {
public:
    LevelStartEvent(std::int32_t levelIndex, std::int32_t virtualLevelIndex)
        : LevelIndex(levelIndex), VirtualIndex(virtualLevelIndex) {}

    const std::int32_t LevelIndex;
    const std::int32_t VirtualIndex;

    // The active loader's CurrentLevelIndex and VirtualCurrentLevelIndex, read
    // in that order through LevelServiceLocator. Without a registered loader
    // it fails with OstrelCommonException.
    static LevelStartEvent CurrentLevel();

    void ListMembers(Utility::MemberListing& listing) const {
        listing.Field("LevelIndex", LevelIndex);
        listing.Field("VirtualIndex", VirtualIndex);
    }
};

}  // namespace Lumfield::Ostrel::Common
