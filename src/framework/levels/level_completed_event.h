/*
 * Carries the outcome of one level as values fixed at construction, readable through getters or as
 * named members through ListMembers.
 */
#pragma once

#include <cstdint>

#include "framework/utility/object_summary.h"

namespace Lumfield::Ostrel::Common::LevelManagement::Events {

// Announces that a level was declared complete (won or lost).
class LevelCompletedEvent {
public:
    LevelCompletedEvent(std::int32_t levelIndex, std::int32_t virtualLevelIndex, bool isSuccess, std::int32_t score)
        : levelIndex_(levelIndex), virtualLevelIndex_(virtualLevelIndex), isSuccess_(isSuccess), score_(score) {}

    // Index in the level database.
    std::int32_t LevelIndex() const { return levelIndex_; }
    // Not bounded by the database length, so it must not be used to look up a level; LevelIndex is
    // for that.
    std::int32_t VirtualLevelIndex() const { return virtualLevelIndex_; }
    bool IsSuccess() const { return isSuccess_; }
    // 0 in this game.
    std::int32_t Score() const { return score_; }

    // The names are plain strings, separate from the getters, so renaming a getter leaves the
    // listed name unchanged. A new field must be added here by hand to be listed.
    void ListMembers(Utility::MemberListing& listing) const {
        listing.Property("LevelIndex", levelIndex_);
        listing.Property("VirtualLevelIndex", virtualLevelIndex_);
        listing.Property("IsSuccess", isSuccess_);
        listing.Property("Score", score_);
    }

private:
    std::int32_t levelIndex_;
    std::int32_t virtualLevelIndex_;
    bool isSuccess_;
    std::int32_t score_;
};

}  // namespace Lumfield::Ostrel::Common::LevelManagement::Events
