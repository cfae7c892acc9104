#pragma once

#include <string>

namespace host {

class Asset;
class SceneObject;

// Readable JSON dumps for logs, tests and debugging: an object with its
// name, tag, layer, activity, transform, components (with every described
// field) and children; an asset with its kind and fields.
std::string DumpObject(const SceneObject& object);
std::string DumpAsset(const Asset& asset);

}  // namespace host
