#pragma once

namespace host {
class TypeRegistry;
}

namespace Lumfield::Ostrel::Common {

// The component and asset kinds of the framework, for the asset readers.
// Called after host::RegisterHostTypes, before the game's.
void RegisterFrameworkTypes(host::TypeRegistry& types);

}  // namespace Lumfield::Ostrel::Common
