/*
 * Turns the moment chosen in the base component into a LoadFirstLevel call. The loader is looked
 * up at that moment and not kept, so it has to be registered by then.
 */
#include "framework/levels/load_first_level_on_init.h"

#include "framework/levels/i_level_loader.h"
#include "framework/levels/level_service_locator.h"
#include "host/assets/describe.h"

namespace Lumfield::Ostrel::Common::LevelManagement {

void LoadFirstLevelOnInit::PerformAction() {
    LevelServiceLocator::Instance().RequireActiveLoader("LoadFirstLevelOnInit").LoadFirstLevel();
}

const host::TypeDescription& LoadFirstLevelOnInit::Describe() {
    static const host::TypeDescription type =
        host::DescribeType<LoadFirstLevelOnInit>("LoadFirstLevelOnInit").Base<Utility::InitActionComponent>().Build();
    return type;
}

}  // namespace Lumfield::Ostrel::Common::LevelManagement
