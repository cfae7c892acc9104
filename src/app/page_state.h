#pragma once

#include <string>

namespace host {
class Host;
}

namespace app {

class LevelWatch;

// The game's state as the browser page shows it to scripts (window.ncState),
// in JSON: the level's database index (-1 before the first), the loads so
// far, the verdict ("playing", "won", "lost"), the player's number (null
// before a level), whether the board takes a swipe now, and, in CSS pixels
// from the page's top-left corner, the player's cube ("player") and the
// shown end panel's button ("endButton"), each null when there is none.
// `pixelRatio`: drawn pixels per CSS pixel.
std::string PageStateJson(host::Host& host, const LevelWatch& watch, float pixelRatio);

}  // namespace app
