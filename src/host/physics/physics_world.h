#pragma once

namespace host {

class Host;

// Colliders, ray casts and trigger contacts.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Host& host) : host_(host) {}

    // One fixed step: trigger contacts are updated and reported.
    void Step(float /*fixedDeltaTime*/) {}

    Host& GetHost() const { return host_; }

private:
    Host& host_;
};

}  // namespace host
