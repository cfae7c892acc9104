#pragma once

#include <string_view>

#include "framework/levels/level_loader.h"
#include "framework/levels/prefab_level.h"
#include "framework/levels/prefab_level_database.h"
#include "host/scene/scene_object.h"

namespace Lumfield::Ostrel::Common::LevelManagement::Loaders {

// Levels are object templates: a load instantiates the level's template as
// a new root object, at local position zero and identity rotation whatever
// the template holds; an unload destroys the previous instance (at the end
// of the frame; the load waits for it).
class PrefabLevelLoader final
    : public LevelLoader<PrefabLevelLoader, Databases::PrefabLevelDatabase, Levels::PrefabLevel,
                         host::Ref<host::SceneObject>> {
public:
    static const host::TypeDescription& Describe();
    static constexpr std::string_view TypeName = "PrefabLevelLoader";
    static constexpr std::string_view MenuName = "Lumfield/PrefabLevelLoader";

    PrefabLevelLoader() = default;

    Databases::PrefabLevelDatabase& LevelDatabase() const override;
    // The instance of the current level's template; after an unload it names
    // the destroyed object until the next load replaces it.
    const host::Ref<host::SceneObject>& CurrentLevelRuntime() const override { return currentLevelRuntime_; }

protected:
    void SetCurrentLevelRuntime(host::Ref<host::SceneObject> runtime) override {
        currentLevelRuntime_ = std::move(runtime);
    }
    bool NeedUnloadBeforeLoad() const override { return true; }
    host::Task<void> Unload(std::int32_t levelIndexToLoad, Levels::PrefabLevel levelInDatabaseToLoad) override;
    host::Task<void> Load(std::int32_t levelIndexToLoad, Levels::PrefabLevel levelInDatabaseToLoad) override;
    host::Task<void> Cleanup(std::int32_t levelIndexToLoad, Levels::PrefabLevel levelInDatabaseToLoad) override;
    bool IsRuntimeLevelValid(const host::Ref<host::SceneObject>& runtimeLevel) const override {
        return runtimeLevel.IsAlive();
    }

private:
    host::Ref<host::SceneObject> currentLevelRuntime_;
};

}  // namespace Lumfield::Ostrel::Common::LevelManagement::Loaders
