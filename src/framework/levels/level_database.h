#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "framework/core/singleton_module.h"
#include "framework/levels/i_level_database.h"
#include "framework/levels/level_service_locator.h"
#include "host/host.h"

namespace Lumfield::Ostrel::Common::LevelManagement::Databases {

// A configuration module listing the game's levels in play order. TDatabase
// is the concrete database itself; TLevel its entry type.
//
// First start-up pass: an empty database is reported as an error (start-up
// goes on). Second pass: the database registers with LevelServiceLocator,
// so it may stand anywhere in the module registry.
template <class TDatabase, class TLevel>
class LevelDatabase : public ModuleManagement::SingletonModule<TDatabase>, public ILevelDatabase {
    static_assert(std::derived_from<TLevel, Levels::ILevel>, "LevelDatabase: TLevel must implement ILevel");

public:
    virtual const std::vector<TLevel>& Levels() const = 0;

    std::int32_t LevelCount() const override { return static_cast<std::int32_t>(Levels().size()); }
    const Levels::ILevel& operator[](std::int32_t index) const override { return GetLevelWithIndex(index); }
    // The entry at `currentLevelIndex`; out of range throws std::out_of_range.
    const TLevel& GetLevelWithIndex(std::int32_t currentLevelIndex) const {
        return Levels().at(static_cast<std::size_t>(currentLevelIndex));
    }

protected:
    LevelDatabase() = default;

    virtual void SetLevels(std::vector<TLevel> levels) = 0;

    // "PrefabLevelDatabase" or "SceneLevelDatabase".
    static const std::string& FormattedDatabaseTypeName() {
        return ModuleManagement::SingletonModule<TDatabase>::FormattedTypeName();
    }

    void Init() override {
        ModuleManagement::SingletonModule<TDatabase>::Init();
        const std::int32_t count = LevelCount();
        if (count <= 0)
            this->GetHost().Log().Error(fmt::format(
                "{0}: Level count is {1}. Did you forget to register your levels on the level database?",
                FormattedBaseLogPrefix(), count));
    }

    void InitSecondPass() override {
        ModuleManagement::SingletonModule<TDatabase>::InitSecondPass();
        LevelServiceLocator::Instance().RegisterActiveDatabase(*this);
    }

private:
    static const std::string& FormattedBaseLogPrefix() {
        static const std::string prefix = FormattedDatabaseTypeName() + " (base)";
        return prefix;
    }
};

}  // namespace Lumfield::Ostrel::Common::LevelManagement::Databases
