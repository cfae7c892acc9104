#pragma once

#include "host/assets/enum_table.h"

namespace Lumfield::Ostrel::Common::Snapshotting {

// Which values of a transform an operation reads or writes: the world ones,
// or its own local ones (relative to its parent).
enum class CoordinateSpace { World = 0, Self = 1 };

HOST_ENUM_NAMES(CoordinateSpace, World, Self)

}  // namespace Lumfield::Ostrel::Common::Snapshotting
