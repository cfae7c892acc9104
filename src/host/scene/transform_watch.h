#pragma once

#include <cstdint>

namespace host {

class Transform;

// What a transform tells its watches.
enum class TransformChange : std::uint8_t {
    Pose,       // its world pose turned stale (its own local pose, an ancestor's)
    Hierarchy,  // the same, because it or an ancestor has another parent
    Object,     // something of its object that world-derived values keep (its layer)
};

// Hears when the world pose of one transform may have changed, so that a
// value derived from it can be kept until then instead of being checked
// every frame (a resting jelly wakes through one, a camera re-frames its
// board through others, a collider's world box is found again through one).
// It is the transform's one change hook: the scene core tells nobody else.
//
// A transform tells its watches when its world pose turns stale: a change of
// its own local pose, of an ancestor's, or of its parent. A transform that
// is stale already tells nothing more until its world pose has been read
// again, so a watcher reads it (Transform::WorldVersion() will do) when it
// takes the values it keeps. The callback runs inside the setter that made
// the change: it should only take note. A watch made with a ChangeCallback
// also hears which change it was, and changes of the object (its layer).
//
// A watch unlinks itself when destroyed, and a transform that goes first
// leaves its watches unlinked. Not copyable or movable (the transform holds
// its address).
class TransformWatch {
public:
    // Hears pose and hierarchy changes, without telling them apart.
    using Callback = void (*)(void* context);
    // Hears every change, and which it was.
    using ChangeCallback = void (*)(void* context, TransformChange change);

    TransformWatch(Callback callback, void* context) : callback_(callback), context_(context) {}
    TransformWatch(ChangeCallback callback, void* context) : changeCallback_(callback), context_(context) {}
    ~TransformWatch() { Unwatch(); }
    TransformWatch(const TransformWatch&) = delete;
    TransformWatch& operator=(const TransformWatch&) = delete;

    // Watches `transform` from now on (and no other).
    void Watch(Transform& transform);
    void Unwatch();
    bool Watching() const { return watched_ != nullptr; }

private:
    friend class Transform;

    void Tell(TransformChange change) const {
        if (changeCallback_) changeCallback_(context_, change);
        else if (change != TransformChange::Object) callback_(context_);
    }

    Callback callback_ = nullptr;
    ChangeCallback changeCallback_ = nullptr;
    void* context_;
    Transform* watched_ = nullptr;
    TransformWatch* previous_ = nullptr;
    TransformWatch* next_ = nullptr;
};

}  // namespace host
