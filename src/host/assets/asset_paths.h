#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// An authored asset path ("Templates/Cube", ".json" optional) as a file path
// relative to the asset folder ("Templates/Cube.json"). Empty, with `problem`
// set, when the path is empty, absolute, uses backslashes or climbs with "..".
std::string NormalizeAssetPath(std::string_view authored, std::string& problem);

// The file for a normalised path inside `folder` (which must be canonical),
// or empty with `problem` set when it is missing or, through a symbolic link,
// lies outside the folder.
std::filesystem::path ResolveInsideFolder(const std::filesystem::path& folder, const std::string& relative,
                                          std::string& problem);

// The asset folder: `requested` when given (it must exist), else `assets`
// next to the program (a build folder), else the installed data folder beside
// the program (<program folder>/../share/numbercubes/assets, so a staged or
// moved install works), else numbercubes/assets in the first of DataFolders()
// that has it. Empty when none exists.
std::optional<std::filesystem::path> FindAssetFolder(const std::filesystem::path& requested,
                                                     const std::filesystem::path& programFolder);

// The absolute folders of $XDG_DATA_DIRS in order (/usr/local/share and
// /usr/share when it is unset or empty).
std::vector<std::filesystem::path> DataFolders();

}  // namespace host
