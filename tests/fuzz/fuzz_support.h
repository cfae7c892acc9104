#pragma once

// Shared by the fuzz targets: a scratch copy of the game's asset folder in
// which each input is written as files (read with tests/support/quiet_host.h).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz_support {

// A copy of the shipped asset folder, made on first use under $TMPDIR and
// removed at exit. Inputs go to its folder "Fuzz", emptied by WriteInputs.
const std::filesystem::path& AssetFolder();

// Empties "Fuzz" and writes `files[i]` as Fuzz/<names[i]>.
void WriteInputs(const std::vector<std::string>& names, const std::vector<std::string_view>& files);

// `data` cut at each `separator`, into at most `limit` parts.
std::vector<std::string_view> Split(std::string_view data, std::string_view separator, std::size_t limit);

}  // namespace fuzz_support
