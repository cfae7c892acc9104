/*
 * Formats the index as plain decimal, so a negative one keeps its sign: Level_-1.
 */
#include "framework/utility/level_name.h"

#include <fmt/format.h>

namespace Lumfield::Ostrel::Common::Utility::Utils {

std::string GetLevelName(std::int32_t levelIndex) { return fmt::format("Level_{0}", levelIndex); }

}  // namespace Lumfield::Ostrel::Common::Utility::Utils
