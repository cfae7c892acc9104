#pragma once

#include "framework/levels/level_type.h"

namespace Lumfield::Ostrel::Common::LevelManagement::Levels {

// An entry of a level database.
class ILevel {
public:
    virtual ~ILevel() = default;
    virtual Levels::LevelType LevelType() const = 0;

protected:
    ILevel() = default;
    ILevel(const ILevel&) = default;
    ILevel& operator=(const ILevel&) = default;
};

}  // namespace Lumfield::Ostrel::Common::LevelManagement::Levels
