/*
 * Ties the authored form of the two level kinds to their private members, so the host can address
 * the fields by name. Both descriptions are function-local statics, built on the first call and
 * returned by reference afterwards.
 */
#include "framework/levels/prefab_level.h"
#include "framework/levels/scene_level.h"
#include "host/assets/describe.h"

namespace Lumfield::Ostrel::Common::LevelManagement::Levels {

// The strings are the keys used in authored level entries; renaming one here without changing the
// data breaks the match.
const host::TypeDescription& PrefabLevel::Describe() {
    static const host::TypeDescription type = host::DescribeType<PrefabLevel>("PrefabLevel")
                                                  .Field("prefab", &PrefabLevel::prefab)
                                                  .Field("levelType", &PrefabLevel::levelType)
                                                  .Build();
    return type;
}

const host::TypeDescription& SceneLevel::Describe() {
    static const host::TypeDescription type = host::DescribeType<SceneLevel>("SceneLevel")
                                                  .Field("sceneReference", &SceneLevel::sceneReference)
                                                  .Field("levelType", &SceneLevel::levelType)
                                                  .Build();
    return type;
}

}  // namespace Lumfield::Ostrel::Common::LevelManagement::Levels
