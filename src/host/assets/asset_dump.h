#pragma once

#include <string>

namespace host {

class Asset;
class SceneObject;
class TypeRegistry;

// Readable JSON dumps for logs, tests and debugging: an object with its
// name, tag, layer, activity, transform, components (with every described
// field) and children; an asset with its kind and fields (`types`: the
// kinds of the run, e.g. host.Types()).
std::string DumpObject(const SceneObject& object);
std::string DumpAsset(const Asset& asset, const TypeRegistry& types);

}  // namespace host
