/*
 * Takes a snapshot of the active loader's two indices; they are copied into const members, so an
 * event made before a later load keeps the numbers it was built with.
 */
#include "framework/levels/level_start_event.h"

#include "framework/levels/i_level_loader.h"
#include "framework/levels/level_service_locator.h"

namespace Lumfield::Ostrel::Common {

LevelStartEvent LevelStartEvent::CurrentLevel() {
    const LevelManagement::Loaders::ILevelLoader& loader =
        LevelManagement::LevelServiceLocator::Instance().RequireActiveLoader("LevelStartEvent");
    const std::int32_t levelIndex = loader.CurrentLevelIndex();
    const std::int32_t virtualLevelIndex = loader.VirtualCurrentLevelIndex();
    return LevelStartEvent(levelIndex, virtualLevelIndex);
}

}  // namespace Lumfield::Ostrel::Common
