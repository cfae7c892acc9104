#include "first_level.h"

#include <stdexcept>

#include "framework/levels/i_level_loader.h"
#include "framework/levels/level_service_locator.h"
#include "host/assets/template.h"
#include "host/host.h"

namespace app {

void StartFirstLevel(host::Host& host) {
    host.Assets().LoadAsset<host::Template>("Templates/BoardView").Instantiate();
    using Lumfield::Ostrel::Common::LevelManagement::LevelServiceLocator;
    auto* loader = LevelServiceLocator::Instance().ActiveLoader();
    if (!loader) throw std::runtime_error("the module registry lists no level loader");
    // The first load has nothing to unload, so it completes inside the call.
    loader->LoadFirstLevel();
    if (!loader->HasFirstLevelOfTheSessionLoaded()) throw std::runtime_error("the level loader could not load it");
}

}  // namespace app
