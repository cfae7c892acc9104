#pragma once

namespace host {

class Transform;

// Hears when the world pose of one transform may have changed, so that a
// value derived from it can be kept until then instead of being checked
// every frame (a resting jelly wakes through one, a camera re-frames its
// board through others).
//
// A transform tells its watches when its world pose turns stale: a change of
// its own local pose, of an ancestor's, or of its parent. A transform that
// is stale already tells nothing more until its world pose has been read
// again, so a watcher reads it (Transform::WorldVersion() will do) when it
// takes the values it keeps. The callback runs inside the setter that made
// the change: it should only take note.
//
// A watch unlinks itself when destroyed, and a transform that goes first
// leaves its watches unlinked. Not copyable or movable (the transform holds
// its address).
class TransformWatch {
public:
    using Callback = void (*)(void* context);

    TransformWatch(Callback callback, void* context) : callback_(callback), context_(context) {}
    ~TransformWatch() { Unwatch(); }
    TransformWatch(const TransformWatch&) = delete;
    TransformWatch& operator=(const TransformWatch&) = delete;

    // Watches `transform` from now on (and no other).
    void Watch(Transform& transform);
    void Unwatch();
    bool Watching() const { return watched_ != nullptr; }

private:
    friend class Transform;

    Callback callback_;
    void* context_;
    Transform* watched_ = nullptr;
    TransformWatch* previous_ = nullptr;
    TransformWatch* next_ = nullptr;
};

}  // namespace host
