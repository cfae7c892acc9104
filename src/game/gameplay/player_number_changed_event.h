#pragma once

#include <cstdint>

#include "framework/utility/object_summary.h"

namespace NumberCubes {

// Announces the player's number after every set of the player's holder.
class PlayerNumberChangedEvent {
public:
    explicit PlayerNumberChangedEvent(std::uint32_t playerNumber) : playerNumber_(playerNumber) {}

    std::uint32_t PlayerNumber() const { return playerNumber_; }

    void ListMembers(Lumfield::Ostrel::Common::Utility::MemberListing& listing) const {
        listing.Property("PlayerNumber", playerNumber_);
    }

private:
    std::uint32_t playerNumber_;
};

}  // namespace NumberCubes
