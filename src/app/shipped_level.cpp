/*
 * Instantiates the board view and then the level, logging only after both; an exception from
 * either skips the remaining steps.
 */
#include "shipped_level.h"

#include "host/assets/template.h"
#include "host/host.h"

namespace app {

void LoadShippedFirstLevel(host::Host& host) {
    host.Assets().LoadAsset<host::Template>("Templates/BoardView").Instantiate();
    host.Assets().LoadAsset<host::Template>("Levels/Level01").Instantiate();
    host.GetLog().Info("numbercubes: loaded Levels/Level01");
}

}  // namespace app
