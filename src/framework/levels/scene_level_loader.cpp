/*
 * Plays levels as scenes, through the host's asynchronous scene operations. Unload and Load each
 * start an operation, wait for it with co_await and turn a false result into an
 * OstrelCommonException. levelSceneLoadMode_ decides both whether an unload is needed first and
 * how the new scene is loaded. Load's completion callback stores the scene in
 * currentLevelRuntime_, from which the next Unload takes it.
 */
#include "framework/levels/scene_level_loader.h"

#include <fmt/format.h>

#include "framework/core/ostrel_exception.h"
#include "host/assets/describe.h"
#include "host/assets/host_enums.h"
#include "host/host.h"

namespace Lumfield::Ostrel::Common::LevelManagement::Loaders {

Databases::SceneLevelDatabase& SceneLevelLoader::LevelDatabase() const {
    return Databases::SceneLevelDatabase::Instance();
}

bool SceneLevelLoader::NeedUnloadBeforeLoad() const {
    // The switch has no default label, so a compiler that warns about unhandled enumerators can
    // point here when a mode is added. A value outside the enumeration falls through to the throw,
    // which reports it as a number.
    switch (levelSceneLoadMode_) {
        case host::LoadSceneMode::Single: return false;
        case host::LoadSceneMode::Additive: return true;
    }
    throw Core::OstrelCommonException::FromArgumentOutOfRange("LevelSceneLoadMode",
                                                             static_cast<int>(levelSceneLoadMode_));
}

bool SceneLevelLoader::IsRuntimeLevelValid(const host::Ref<host::Scene>& runtimeLevel) const {
    const host::Scene* scene = runtimeLevel.Get();
    // A live reference is not enough: the scene object can exist while its content is not loaded.
    return scene && scene->IsLoaded();
}

host::Task<void> SceneLevelLoader::Unload(std::int32_t, Levels::SceneLevel) {
    host::Scene& previous = *currentLevelRuntime_;
    // Copied, because the scene may be gone after the co_await while the error message still needs
    // its path. Do not use previous beyond that point.
    const std::string path = previous.Path();
    LogInfo(FormattedLoaderTypeName() + ": Unloading " + path);
    // Unloading a scene destroys every object in it.
    auto operation = GetHost().Scenes().UnloadSceneAsync(previous);
    const bool unloaded = co_await operation;
    if (!unloaded)
        throw Core::OstrelCommonException(fmt::format("{0}: The level scene '{1}' could not be unloaded.",
                                                      FormattedLoaderTypeName(), path));
}

host::Task<void> SceneLevelLoader::Load(std::int32_t, Levels::SceneLevel levelInDatabaseToLoad) {
    const std::string path = levelInDatabaseToLoad.SceneReference().ScenePath();
    LogInfo(FormattedLoaderTypeName() + ": Loading " + path);
    host::SceneManager& scenes = GetHost().Scenes();
    auto operation = scenes.LoadSceneAsync(path, levelSceneLoadMode_);
    // The callback is attached before the coroutine suspends. It holds a host::Ref instead of a
    // raw this, and its own copy of the path, so it stays valid if the loader or the coroutine
    // ends first; with the loader gone it does nothing.
    operation->OnCompleted([loader = host::Ref<SceneLevelLoader>(this), path](host::SceneOperation&) {
        SceneLevelLoader* self = loader.Get();
        if (!self) return;
        self->currentLevelRuntime_ = host::Ref<host::Scene>(self->GetHost().Scenes().FindScene(path));
    });
    const bool loaded = co_await operation;
    if (!loaded)
        throw Core::OstrelCommonException(fmt::format("{0}: The level scene '{1}' could not be loaded.",
                                                      FormattedLoaderTypeName(), path));
}

host::Task<void> SceneLevelLoader::Cleanup(std::int32_t, Levels::SceneLevel) {
    // The host keeps every asset for the run, so there is nothing unused to release.
    LogInfo(FormattedLoaderTypeName() + ": Cleaning up");
    co_return;
}

const host::TypeDescription& SceneLevelLoader::Describe() {
    // The load mode is the one described field; the runtime scene reference is left out because it
    // is state of the run.
    static const host::TypeDescription type = host::DescribeType<SceneLevelLoader>("SceneLevelLoader")
                                                  .Base<LevelLoader>()
                                                  .Field("LevelSceneLoadMode", &SceneLevelLoader::levelSceneLoadMode_)
                                                  .Build();
    return type;
}

}  // namespace Lumfield::Ostrel::Common::LevelManagement::Loaders
