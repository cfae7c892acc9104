#pragma once

namespace host {

class Host;

// Advances every running tween in the tween phase of the frame.
class TweenManager {
public:
    explicit TweenManager(Host& host) : host_(host) {}

    void Advance(float /*deltaTime*/) {}
    void Shutdown() {}

    Host& GetHost() const { return host_; }

private:
    Host& host_;
};

}  // namespace host
