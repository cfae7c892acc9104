#pragma once

#include "host/core/ref.h"
#include "host/scene/component.h"

namespace host {
class SceneObject;
class TypeDescription;
}  // namespace host

namespace NumberCubes {

// Pins a widget to the player's cube: every frame its RectTransform's
// anchors move to where the main camera shows the cube (the player's tag of
// GameConfig), within the parent's rectangle; its offsets, and whatever an
// animator does to its local position, stay relative to that point. The
// tutorial's finger stands over the cube it teaches this way. Without a
// player's cube or a camera it stays where it was.
class PlayerScreenAnchor final : public host::Component {
public:
    // No authored fields.
    static const host::TypeDescription& Describe();

    // Moves the anchors now (done every frame).
    void Follow();

protected:
    void OnStart() override { Follow(); }
    void OnUpdate() override { Follow(); }

private:
    host::Ref<host::SceneObject> _player;
};

}  // namespace NumberCubes
