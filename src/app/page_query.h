#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

// The command line a browser page's query stands for, so the page takes
// what the program does: "?level=3&moves=RRUL" gives
// {"--level", "3", "--moves", "RRUL"}. Values are percent-decoded ('+' is
// a space). Keys with a value: level, moves, levels, seed; flags (any
// value but "0" or "false" sets them): autoplay, development, release.
// Other keys (a link's tracking tags, say) are left out.
std::vector<std::string> PageQueryArguments(std::string_view query);

}  // namespace app
