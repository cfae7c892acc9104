#pragma once

namespace Lumfield::Ostrel::Common {

// Registers the asset and component kinds of the framework's core and
// utilities with the host's type registry, so authored files can name them.
// Their registrations also run at start-up on their own, but a static
// library only keeps object files something refers to; Bootstrapper::Bootstrap
// calls this first, so they are always known. Safe to call more than once.
void RegisterFrameworkTypes();

}  // namespace Lumfield::Ostrel::Common
