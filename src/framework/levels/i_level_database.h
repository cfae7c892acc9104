#pragma once

#include <cstdint>

#include "framework/levels/i_level.h"

namespace Lumfield::Ostrel::Common::LevelManagement::Databases {

// The game's levels in play order; index 0 is the first level.
class ILevelDatabase {
public:
    virtual ~ILevelDatabase() = default;

    virtual std::int32_t LevelCount() const = 0;
    // The entry at a zero-based index; an index outside 0..LevelCount()-1
    // is a caller error (std::out_of_range).
    virtual const Levels::ILevel& operator[](std::int32_t index) const = 0;

protected:
    ILevelDatabase() = default;
};

}  // namespace Lumfield::Ostrel::Common::LevelManagement::Databases
