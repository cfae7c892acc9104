#pragma once

namespace host {
class Host;
}

namespace app {

// Stands in for the level loader until start-up loads levels itself: puts
// the shipped first level ("Levels/Level01") and the board's camera and
// light ("Templates/BoardView") into the active scene, as the tests of the
// shipped level do. Throws (an AssetError naming the file) when either is
// missing or faulty.
void LoadShippedFirstLevel(host::Host& host);

}  // namespace app
