#include "game/commands/move_command.h"

#include "host/host.h"
#include "host/scene/transform.h"
#include "host/tasks/waits.h"

namespace NumberCubes {

namespace {
constexpr float kArrived = 1e-5f;
}

host::Task<void> MoveCommand::ExecuteAsync() {
    if (!_player) co_return;
    host::Vec3 pos = _player->GetTransform().Position();
    while (glm::distance(pos, _targetPos) > kArrived) {
        const float step = _player->Speed() * _player->GetHost().Time().DeltaTime();
        const host::Vec3 toTarget = _targetPos - pos;
        const float remaining = glm::length(toTarget);
        pos = remaining <= step ? _targetPos : pos + toTarget * (step / remaining);
        _player->GetTransform().SetPosition(pos);
        co_await host::NextFrame();
        if (!_player) co_return;
    }
    // Steps along the line can stop a hair short (2.9999998 for 3), within
    // the 1e-5 that ends the loop: the move ends exactly on its target, so
    // cubes stay on their cells over any number of slides.
    if (pos != _targetPos) _player->GetTransform().SetPosition(_targetPos);
}

}  // namespace NumberCubes
