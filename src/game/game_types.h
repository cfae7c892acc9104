#pragma once

namespace host {
class TypeRegistry;
}

namespace NumberCubes {

// The component and asset kinds of the game and its board importer (the
// "board" block of level objects), for the asset readers. Called after the
// host's and the framework's registration functions.
void RegisterGameTypes(host::TypeRegistry& types);

}  // namespace NumberCubes
