#include "game/commands/move_command.h"

#include "host/host.h"
#include "host/scene/transform.h"
#include "host/tasks/waits.h"

namespace NumberCubes {

namespace {
constexpr float kArrived = 1e-5f;
}

host::Task<void> MoveCommand::ExecuteAsync() {
    Player* player = _player.Get();
    if (!player) co_return;
    // The transform lives as long as the player's object, which is tested
    // after every frame.
    host::Transform& transform = player->GetTransform();
    host::Vec3 pos = transform.Position();
    for (;;) {
        // The distance left is both the loop's test and the step's length.
        const host::Vec3 toTarget = _targetPos - pos;
        const float remaining = glm::length(toTarget);
        if (!(remaining > kArrived)) break;
        const float step = player->Speed() * player->GetHost().Time().DeltaTime();
        pos = remaining <= step ? _targetPos : pos + toTarget * (step / remaining);
        transform.SetPosition(pos);
        co_await host::NextFrame();
        player = _player.Get();
        if (!player) co_return;
    }
    // Steps along the line can stop a hair short (2.9999998 for 3), within
    // the 1e-5 that ends the loop: the move ends exactly on its target, so
    // cubes stay on their cells over any number of slides.
    if (pos != _targetPos) transform.SetPosition(_targetPos);
}

}  // namespace NumberCubes
