#pragma once

namespace host {

class Host;

// Routes queued platform pointer events to handler components.
class InputSystem {
public:
    explicit InputSystem(Host& host) : host_(host) {}

    void RouteEvents() {}

    Host& GetHost() const { return host_; }

private:
    Host& host_;
};

}  // namespace host
