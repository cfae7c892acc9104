/*
 * Locates the source tree and builds test copies of its asset folder from it. The copy starts as
 * the complete shipped folder; the level, the database and the loader module are then overwritten
 * in place.
 */
#include "support/shipped_assets.h"

#include <cstdlib>

#include "support/temp_dir.h"

namespace testing_support {

namespace {
std::filesystem::path SourceTree() {
    if (const char* source = std::getenv("NC_SOURCE_DIR")) return source;
    // Three steps up from this source file: tests/support, tests, then the root.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}
}  // namespace

std::filesystem::path ShippedAssets() { return SourceTree() / "assets"; }

std::filesystem::path ShippedAssetsWithSampleLevel(const std::filesystem::path& folder) {
    const std::filesystem::path assets = folder / "assets";
    // Creates `assets` itself but not its parents, so `folder` must already exist.
    std::filesystem::copy(ShippedAssets(), assets, std::filesystem::copy_options::recursive);
    // Level01.json came along with the copy, and copy_file fails on an existing target without
    // overwrite_existing.
    std::filesystem::copy_file(SourceTree() / "tests/game/levels/fixtures/SampleLevel.json",
                               assets / "Levels/Level01.json", std::filesystem::copy_options::overwrite_existing);
    TempDir::WriteFile(assets / "Modules/PrefabLevelDatabase.json",
                       R"({"kind": "PrefabLevelDatabase", "levels": [{"prefab": "Levels/Level01", "levelType": "Normal"}]})");
    // One level: the random table may name only it.
    const std::filesystem::path loader = assets / "Modules/PrefabLevelLoader.json";
    // Index 0 is the single entry of the database written above.
    TempDir::WriteFile(loader, R"({"kind": "PrefabLevelLoader", "LevelLoadMethodAfterCompletion": "Randomized",
 "RandomIndexArray": [0], "VirtualLevelIndexPersistence": "Persistent"})");
    return assets;
}

}  // namespace testing_support
