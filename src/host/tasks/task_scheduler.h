#pragma once

namespace host {

class Host;
class SceneObject;

// Resumes waiting tasks and routines in the frame-update phase.
class TaskScheduler {
public:
    explicit TaskScheduler(Host& host) : host_(host) {}

    void RunFrameUpdatePhase() {}
    // Routines of the object's components stop when it is deactivated or destroyed.
    void OnObjectDeactivated(SceneObject&) {}
    void Shutdown() {}

    Host& GetHost() const { return host_; }

private:
    Host& host_;
};

}  // namespace host
