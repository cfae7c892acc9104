#pragma once

#include <cstdint>

#include "framework/utility/object_summary.h"

namespace Lumfield::Ostrel::Common::LevelManagement::Events {

// Sent by the level loader when a load begins. Until the load's level is in
// place the loader's indices still describe the previous level.
class LevelLoadStartedEvent {
public:
    LevelLoadStartedEvent(std::int32_t currentLevelIndexBeforeLoad, std::int32_t currentLevelIndexAfterLoad,
                          bool isReload, std::int32_t virtualLevelIndexBeforeLoad,
                          std::int32_t virtualLevelIndexAfterLoad)
        : currentLevelIndexBeforeLoad_(currentLevelIndexBeforeLoad),
          currentLevelIndexAfterLoad_(currentLevelIndexAfterLoad),
          isReload_(isReload),
          virtualLevelIndexBeforeLoad_(virtualLevelIndexBeforeLoad),
          virtualLevelIndexAfterLoad_(virtualLevelIndexAfterLoad) {}

    // -1 before the first load of the run.
    std::int32_t CurrentLevelIndexBeforeLoad() const { return currentLevelIndexBeforeLoad_; }
    // The index being loaded.
    std::int32_t CurrentLevelIndexAfterLoad() const { return currentLevelIndexAfterLoad_; }
    bool IsReload() const { return isReload_; }
    std::int32_t VirtualLevelIndexBeforeLoad() const { return virtualLevelIndexBeforeLoad_; }
    // The virtual index this load leaves: one more, or the same for a reload.
    std::int32_t VirtualLevelIndexAfterLoad() const { return virtualLevelIndexAfterLoad_; }

    void ListMembers(Utility::MemberListing& listing) const {
        listing.Property("CurrentLevelIndexBeforeLoad", currentLevelIndexBeforeLoad_);
        listing.Property("CurrentLevelIndexAfterLoad", currentLevelIndexAfterLoad_);
        listing.Property("IsReload", isReload_);
        listing.Property("VirtualLevelIndexBeforeLoad", virtualLevelIndexBeforeLoad_);
        listing.Property("VirtualLevelIndexAfterLoad", virtualLevelIndexAfterLoad_);
    }

private:
    std::int32_t currentLevelIndexBeforeLoad_;
    std::int32_t currentLevelIndexAfterLoad_;
    bool isReload_;
    std::int32_t virtualLevelIndexBeforeLoad_;
    std::int32_t virtualLevelIndexAfterLoad_;
};

}  // namespace Lumfield::Ostrel::Common::LevelManagement::Events
