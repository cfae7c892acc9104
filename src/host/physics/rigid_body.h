#pragma once

#include <cstdint>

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
    RigidBody();
    ~RigidBody() override;

    // Changes whenever a rigid body is made or freed anywhere, so that what
    // was found of them (the physics world's record of each collider's
    // body) can be known to be still good.
    static std::uint32_t Epoch() { return epoch_; }

private:
    static inline std::uint32_t epoch_ = 1;
};

}  // namespace host
