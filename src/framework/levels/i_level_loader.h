#pragma once

#include <cstdint>
#include <optional>

#include "framework/levels/level_loader_enums.h"

namespace Lumfield::Ostrel::Common::LevelManagement::Loaders {

// The active level loader, as the rest of the program sees it (through
// LevelServiceLocator::Instance().ActiveLoader()).
//
// Indices are signed; -1 means none. The virtual level index counts the
// levels played (a reload keeps it) and is not bounded by the database
// length; the game shows it plus one as the level number.
class ILevelLoader {
public:
    virtual ~ILevelLoader() = default;

    virtual Loaders::LevelLoadMethodAfterCompletion LevelLoadMethodAfterCompletion() const = 0;
    virtual Loaders::VirtualLevelIndexPersistence VirtualLevelIndexPersistence() const = 0;
    // True from the first step of a load to its end; every load asked for
    // meanwhile is refused.
    virtual bool IsLoading() const = 0;
    // Randomized, and the whole database has been completed at least once.
    virtual bool IsInRandomLevelMode() const = 0;
    virtual std::int32_t VirtualCurrentLevelIndex() const = 0;
    // The database index of the loaded level; -1 before the first load.
    virtual std::int32_t CurrentLevelIndex() const = 0;
    // Set when the first level of this run is asked for (not when it has loaded).
    virtual bool HasFirstLevelOfTheSessionLoaded() const = 0;

    // The first load of a run, a reload after a loss or the next level after
    // a win, chosen from the progression manager's flags.
    virtual void SmartLoad() = 0;
    // The level after the stored progress (or the first level on a fresh install).
    virtual void LoadFirstLevel() = 0;
    // The first load of a run at a level the caller chooses instead of the
    // stored progress's (a developer starting at a given level); a first load
    // in every other way, so completions count as after LoadFirstLevel.
    virtual void LoadFirstLevelWithIndex(std::int32_t levelIndex) = 0;
    virtual void ReloadCurrentLevel() = 0;
    virtual void LoadNextLevel() = 0;
    // Loads the level at `levelIndex` (a negative index loads 0, one past the
    // end wraps). Without `isReload`, the load is a reload when the index is
    // the current one. The load's first step runs inside this call.
    virtual void LoadLevelWithIndex(std::int32_t levelIndex, std::optional<bool> isReload = std::nullopt) = 0;

protected:
    ILevelLoader() = default;
};

}  // namespace Lumfield::Ostrel::Common::LevelManagement::Loaders
