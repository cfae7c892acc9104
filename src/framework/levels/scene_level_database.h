/*
 * Holds an ordered list of scene levels behind the interface of the LevelDatabase base. The
 * entries carry scene references, not loaded scenes, so holding the list here loads nothing;
 * SceneLevelLoader resolves the path when a level is played.
 */
#pragma once

#include <string_view>
#include <vector>

#include "framework/levels/level_database.h"
#include "framework/levels/scene_level.h"

namespace Lumfield::Ostrel::Common::LevelManagement::Databases {

// Levels that are scenes. Authored as
// {"kind": "SceneLevelDatabase", "levels": [{"sceneReference": "Scenes/Level01", "levelType": "Normal"}]}.
class SceneLevelDatabase final : public LevelDatabase<SceneLevelDatabase, Levels::SceneLevel> {
public:
    static const host::TypeDescription& Describe();
    static constexpr std::string_view TypeName = "SceneLevelDatabase";
    static constexpr std::string_view MenuName = "Lumfield/SceneLevelDatabase";

    SceneLevelDatabase() = default;
    explicit SceneLevelDatabase(std::vector<Levels::SceneLevel> levels) : levels(std::move(levels)) {}

    const std::vector<Levels::SceneLevel>& Levels() const override { return levels; }

protected:
    // Replaces the whole list, which invalidates references and iterators to elements obtained
    // earlier through Levels.
    void SetLevels(std::vector<Levels::SceneLevel> newLevels) override { levels = std::move(newLevels); }

private:
    std::vector<Levels::SceneLevel> levels;
};

}  // namespace Lumfield::Ostrel::Common::LevelManagement::Databases
