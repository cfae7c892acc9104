#pragma once

#include <string_view>

#include "framework/levels/level_loader.h"
#include "framework/levels/scene_level.h"
#include "framework/levels/scene_level_database.h"
#include "host/scene/scene.h"
#include "host/scene/scene_manager.h"

namespace Lumfield::Ostrel::Common::LevelManagement::Loaders {

// Levels are scenes, loaded by path. Additive (the default): the previous
// level scene is unloaded and waited for before the next one loads. Single:
// no unload; the host's single-mode load replaces every loaded scene. The
// new scene is not made the active scene.
class SceneLevelLoader final
    : public LevelLoader<SceneLevelLoader, Databases::SceneLevelDatabase, Levels::SceneLevel, host::Ref<host::Scene>> {
public:
    static const host::TypeDescription& Describe();
    static constexpr std::string_view TypeName = "SceneLevelLoader";
    static constexpr std::string_view MenuName = "Lumfield/SceneLevelLoader";

    SceneLevelLoader() = default;

    host::LoadSceneMode LevelSceneLoadMode() const { return levelSceneLoadMode_; }

    Databases::SceneLevelDatabase& LevelDatabase() const override;
    // The scene of the current level; empty before the first load.
    const host::Ref<host::Scene>& CurrentLevelRuntime() const override { return currentLevelRuntime_; }

protected:
    void SetCurrentLevelRuntime(host::Ref<host::Scene> runtime) override { currentLevelRuntime_ = std::move(runtime); }
    // True for additive, false for single; any other mode value is an
    // out-of-range configuration error.
    bool NeedUnloadBeforeLoad() const override;
    host::Task<void> Unload(std::int32_t levelIndexToLoad, Levels::SceneLevel levelInDatabaseToLoad) override;
    host::Task<void> Load(std::int32_t levelIndexToLoad, Levels::SceneLevel levelInDatabaseToLoad) override;
    host::Task<void> Cleanup(std::int32_t levelIndexToLoad, Levels::SceneLevel levelInDatabaseToLoad) override;
    bool IsRuntimeLevelValid(const host::Ref<host::Scene>& runtimeLevel) const override;

private:
    host::LoadSceneMode levelSceneLoadMode_ = host::LoadSceneMode::Additive;
    host::Ref<host::Scene> currentLevelRuntime_;
};

}  // namespace Lumfield::Ostrel::Common::LevelManagement::Loaders
