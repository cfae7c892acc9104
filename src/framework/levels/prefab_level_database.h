/*
 * Holds an ordered list of template levels behind the interface of the LevelDatabase base. The
 * list arrives through the constructor or SetLevels and is read through Levels, which hands out a
 * reference and not a copy.
 */
#pragma once

#include <string_view>
#include <vector>

#include "framework/levels/level_database.h"
#include "framework/levels/prefab_level.h"

namespace Lumfield::Ostrel::Common::LevelManagement::Databases {

// Levels that are object templates. Authored as
// {"kind": "PrefabLevelDatabase", "levels": [{"prefab": "Levels/Level01", "levelType": "Normal"}]}.
class PrefabLevelDatabase final : public LevelDatabase<PrefabLevelDatabase, Levels::PrefabLevel> {
public:
    static const host::TypeDescription& Describe();
    static constexpr std::string_view TypeName = "PrefabLevelDatabase";
    static constexpr std::string_view MenuName = "Lumfield/PrefabLevelDatabase";

    PrefabLevelDatabase() = default;
    explicit PrefabLevelDatabase(std::vector<Levels::PrefabLevel> levels) : levels(std::move(levels)) {}

    const std::vector<Levels::PrefabLevel>& Levels() const override { return levels; }

protected:
    // Replaces the whole list. References and iterators to elements of the old list, obtained
    // through Levels, are invalid afterwards.
    void SetLevels(std::vector<Levels::PrefabLevel> newLevels) override { levels = std::move(newLevels); }

private:
    std::vector<Levels::PrefabLevel> levels;
};

}  // namespace Lumfield::Ostrel::Common::LevelManagement::Databases
