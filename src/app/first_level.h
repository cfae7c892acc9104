#pragma once

namespace host {
class Host;
}

namespace app {

// The game's first scene until start-up shows a splash and loads a game
// scene of its own: the board's camera and light ("Templates/BoardView"),
// then the level the progress calls for, through the registry's active
// level loader (the first one on a fresh install). Throws std::runtime_error
// when there is no loader or the level does not load (the loader has logged
// why), and an AssetError naming the file when the view is missing or faulty.
void StartFirstLevel(host::Host& host);

}  // namespace app
