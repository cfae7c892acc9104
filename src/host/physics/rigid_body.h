#pragma once

#include "host/scene/component.h"

namespace host {

class TypeDescription;

// Marks the object that owns the colliders on it and below it: ray-cast hits
// and trigger contacts of those colliders report this object, and colliders
// of one body do not touch each other. The host simulates no motion: there is
// no gravity and no collision response.
class RigidBody final : public Component {
public:
    // No authored fields.
    static const TypeDescription& Describe();
};

}  // namespace host
