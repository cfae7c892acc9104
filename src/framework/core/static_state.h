#pragma once

namespace Lumfield::Ostrel::Common::Core {

// The framework's per-type static state (event bus listener lists, singleton
// module records, the shared preference entries' listeners) lasts for the
// process, as the framework's users expect. Each piece registers how to put
// itself back to its first-use state, so tests can start from a clean slate.
void RegisterStaticStateReset(void (*reset)());

// Resets every piece registered so far. For tests; never called by the game.
void ResetAllStaticState();

}  // namespace Lumfield::Ostrel::Common::Core
