#pragma once

#include "host/assets/enum_table.h"

namespace Lumfield::Ostrel::Common::LevelManagement::Loaders {

// How the loader chooses levels once the whole database has been completed.
enum class LevelLoadMethodAfterCompletion {
    Linear = 0,      // database order, tutorials skipped
    Randomized = 1,  // the order of the loader's RandomIndexArray
};
HOST_ENUM_NAMES(LevelLoadMethodAfterCompletion, Linear, Randomized)

// Whether the virtual level index is recovered from the stored progress at
// start-up.
enum class VirtualLevelIndexPersistence {
    Volatile = 0,    // starts at -1 every launch
    Persistent = 1,  // starts at the stored LastSuccessfulVirtualLevelIndex
};
HOST_ENUM_NAMES(VirtualLevelIndexPersistence, Volatile, Persistent)

}  // namespace Lumfield::Ostrel::Common::LevelManagement::Loaders
