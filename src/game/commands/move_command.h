#pragma once

#include "game/commands/command.h"
#include "game/gameplay/player.h"
#include "host/core/ref.h"

namespace NumberCubes {

// Slides the player's cube in a straight line to a target at the player's
// speed (read every frame): no easing, no overshoot, ending exactly on the
// target. A target within 1e-5 completes at once, without a frame.
class MoveCommand final : public Command {
public:
    MoveCommand(Player* player, host::Vec3 targetPos)
        : Command(targetPos), _player(player), _targetPos(targetPos) {}

    // Ends early, where it is, when the player's cube is destroyed.
    host::Task<void> ExecuteAsync() override;

private:
    host::Ref<Player> _player;
    host::Vec3 _targetPos;
};

}  // namespace NumberCubes
