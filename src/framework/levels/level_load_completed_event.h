/*
 * Carries the before and after indices of a finished load, with the loaded level's name worked out
 * once at construction. Nothing changes afterwards, so all listeners of one event read the same
 * values, whatever the loader's own indices do later.
 */
#pragma once

#include <cstdint>
#include <string>

#include "framework/utility/level_name.h"
#include "framework/utility/object_summary.h"

namespace Lumfield::Ostrel::Common::LevelManagement::Events {

// Sent by the level loader when a load has finished (the loader still
// reports IsLoading while its listeners run). The fields mean what they mean
// in LevelLoadStartedEvent; the level name is computed from the index.
class LevelLoadCompletedEvent {
public:
    // The four indices share one type, so swapping two of them still compiles; keep the order of
    // before, after, reload flag, before, after. A first load of level 0 passes -1 then 0 as the
    // database indices, and the name becomes "Level_0".
    LevelLoadCompletedEvent(std::int32_t currentLevelIndexBeforeLoad, std::int32_t currentLevelIndexAfterLoad,
                            bool isReload, std::int32_t virtualLevelIndexBeforeLoad,
                            std::int32_t virtualLevelIndexAfterLoad)
        : currentLevelIndexBeforeLoad_(currentLevelIndexBeforeLoad),
          currentLevelIndexAfterLoad_(currentLevelIndexAfterLoad),
          isReload_(isReload),
          virtualLevelIndexBeforeLoad_(virtualLevelIndexBeforeLoad),
          virtualLevelIndexAfterLoad_(virtualLevelIndexAfterLoad),
          currentLevelNameAfterLoad_(Utility::Utils::GetLevelName(currentLevelIndexAfterLoad)) {}

    std::int32_t CurrentLevelIndexBeforeLoad() const { return currentLevelIndexBeforeLoad_; }
    std::int32_t CurrentLevelIndexAfterLoad() const { return currentLevelIndexAfterLoad_; }
    bool IsReload() const { return isReload_; }
    // For a reload this equals the index after the load, for example 7 and 7; a move to the next
    // level gives 7 and 8.
    std::int32_t VirtualLevelIndexBeforeLoad() const { return virtualLevelIndexBeforeLoad_; }
    std::int32_t VirtualLevelIndexAfterLoad() const { return virtualLevelIndexAfterLoad_; }
    // "Level_<CurrentLevelIndexAfterLoad>".
    const std::string& CurrentLevelNameAfterLoad() const { return currentLevelNameAfterLoad_; }

    // Lists the members in declaration order, the derived name last.
    void ListMembers(Utility::MemberListing& listing) const {
        listing.Property("CurrentLevelIndexBeforeLoad", currentLevelIndexBeforeLoad_);
        listing.Property("CurrentLevelIndexAfterLoad", currentLevelIndexAfterLoad_);
        listing.Property("IsReload", isReload_);
        listing.Property("VirtualLevelIndexBeforeLoad", virtualLevelIndexBeforeLoad_);
        listing.Property("VirtualLevelIndexAfterLoad", virtualLevelIndexAfterLoad_);
        listing.Property("CurrentLevelNameAfterLoad", currentLevelNameAfterLoad_);
    }

private:
    std::int32_t currentLevelIndexBeforeLoad_;
    std::int32_t currentLevelIndexAfterLoad_;
    bool isReload_;
    std::int32_t virtualLevelIndexBeforeLoad_;
    std::int32_t virtualLevelIndexAfterLoad_;
    // Owned by the event and returned by reference, so a listener that needs the name after the
    // event is gone must copy it.
    std::string currentLevelNameAfterLoad_;
};

}  // namespace Lumfield::Ostrel::Common::LevelManagement::Events
