#pragma once

#include <cstdint>
#include <string>

namespace Lumfield::Ostrel::Common::Utility::Utils {

// "Level_<index>", with the zero-based database index in decimal: Level_3.
std::string GetLevelName(std::int32_t levelIndex);

}  // namespace Lumfield::Ostrel::Common::Utility::Utils
