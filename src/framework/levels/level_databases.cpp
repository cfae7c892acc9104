/*
 * Describes the two level database kinds, each by its type name and its single "levels" field,
 * which is bound to the member that holds the entries.
 */
#include "framework/levels/prefab_level_database.h"
#include "framework/levels/scene_level_database.h"
#include "host/assets/describe.h"

namespace Lumfield::Ostrel::Common::LevelManagement::Databases {

const host::TypeDescription& PrefabLevelDatabase::Describe() {
    // Built on the first call and kept for the process, so the returned reference stays valid and
    // repeated calls share one description.
    static const host::TypeDescription type = host::DescribeType<PrefabLevelDatabase>("PrefabLevelDatabase")
                                                  .Field("levels", &PrefabLevelDatabase::levels)
                                                  .Build();
    return type;
}

const host::TypeDescription& SceneLevelDatabase::Describe() {
    static const host::TypeDescription type = host::DescribeType<SceneLevelDatabase>("SceneLevelDatabase")
                                                  .Field("levels", &SceneLevelDatabase::levels)
                                                  .Build();
    return type;
}

}  // namespace Lumfield::Ostrel::Common::LevelManagement::Databases
