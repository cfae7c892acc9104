#pragma once

// The game's checked-in asset folder, and copies of it for tests that need
// a level of their own.

#include <filesystem>

namespace testing_support {

// assets/ of the source tree (NC_SOURCE_DIR when the test runner sets it).
std::filesystem::path ShippedAssets();

// A copy of the shipped folder in `folder` whose level database lists one
// level, the sample board of tests/game/levels/fixtures/SampleLevel.json as
// "Levels/Level01" (five operators, won by R, D, L, U). Tests of the loading
// and playing machinery use it, so they do not change with the shipped
// levels. Returns the copy's path.
std::filesystem::path ShippedAssetsWithSampleLevel(const std::filesystem::path& folder);

}  // namespace testing_support
