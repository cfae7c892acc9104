/*
 * Plays levels as template instances: Load creates a new object and records it in
 * currentLevelRuntime_, and Unload destroys the object recorded there. None of the three
 * coroutines awaits anything itself; each makes its host calls and ends with co_return. The
 * database passed to the base class is the PrefabLevelDatabase singleton.
 */
#include "framework/levels/prefab_level_loader.h"

#include <fmt/format.h>

#include "framework/core/ostrel_exception.h"
#include "framework/utility/transform_extensions.h"
#include "host/assets/describe.h"
#include "host/assets/template.h"
#include "host/host.h"

namespace Lumfield::Ostrel::Common::LevelManagement::Loaders {

Databases::PrefabLevelDatabase& PrefabLevelLoader::LevelDatabase() const {
    return Databases::PrefabLevelDatabase::Instance();
}

// The unused parameters describe the level about to be loaded, so the object to destroy comes from
// currentLevelRuntime_, which must refer to a live instance when this runs.
host::Task<void> PrefabLevelLoader::Unload(std::int32_t, Levels::PrefabLevel) {
    host::SceneObject& previous = *currentLevelRuntime_;
    LogInfo(FormattedLoaderTypeName() + ": Unloading " + previous.Name());
    GetHost().Destroy(previous);
    co_return;
}

host::Task<void> PrefabLevelLoader::Load(std::int32_t levelIndexToLoad, Levels::PrefabLevel levelInDatabaseToLoad) {
    const host::Template* prefab = levelInDatabaseToLoad.Prefab().Get();
    // This check comes before currentLevelRuntime_ is assigned, so a missing template leaves the
    // reference as it was.
    if (!prefab)
        throw Core::OstrelCommonException(fmt::format(
            "{0}: The level at index {1} of the PrefabLevelDatabase has no prefab! Assign a level template to it.",
            FormattedLoaderTypeName(), levelIndexToLoad));
    LogInfo(FormattedLoaderTypeName() + ": Loading " + prefab->Name());
    host::SceneObject& instance = prefab->Instantiate();
    currentLevelRuntime_ = host::Ref<host::SceneObject>(&instance);
    // Whatever the template holds.
    Utility::Extensions::ResetLocalPosRot(instance.GetTransform());
    co_return;
}

host::Task<void> PrefabLevelLoader::Cleanup(std::int32_t, Levels::PrefabLevel) {
    // The host keeps every asset for the run (templates are shared and small),
    // so there is nothing unused to release here.
    LogInfo(FormattedLoaderTypeName() + ": Cleaning up");
    co_return;
}

const host::TypeDescription& PrefabLevelLoader::Describe() {
    // Built on the first call; later calls return the same object.
    static const host::TypeDescription type =
        host::DescribeType<PrefabLevelLoader>("PrefabLevelLoader").Base<LevelLoader>().Build();
    return type;
}

}  // namespace Lumfield::Ostrel::Common::LevelManagement::Loaders
