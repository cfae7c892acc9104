#pragma once

#include "host/assets/enum_table.h"

namespace Lumfield::Ostrel::Common::LevelManagement::Levels {

// What kind of level a database entry is.
enum class LevelType {
    Normal = 0,
    // Skipped by the loader's next-level choices once the whole database has
    // been completed.
    Tutorial = 1,
    // No special treatment.
    Bonus = 2,
};
HOST_ENUM_NAMES(LevelType, Normal, Tutorial, Bonus)

}  // namespace Lumfield::Ostrel::Common::LevelManagement::Levels
