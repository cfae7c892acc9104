#pragma once

namespace host {
class TypeRegistry;

// The component and asset kinds of the host layer, for the asset readers.
// The app and the test support call it first, before the layers above it.
void RegisterHostTypes(TypeRegistry& types);

}  // namespace host
