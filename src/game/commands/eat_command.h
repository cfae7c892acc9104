#pragma once

#include <array>
#include <cstdint>

#include "game/commands/command.h"
#include "game/gameplay/number_holder.h"
#include "host/core/ref.h"
#include "host/tweens/tween.h"

namespace NumberCubes {

// One cube eating another, in two phases of `duration` seconds each:
//   0..D   the eater lunges half a unit towards the eaten cube and stretches
//          by one unit along the axis between them; the eaten cube slides
//          half a unit away and is squashed flat along it;
//   D      the eaten cube's object is destroyed;
//   D..2D  the eater moves on by half the swipe direction and returns to
//          unit scale;
//   2D     the eater shows its new number; the command completes at the
//          next frame update.
// Cubes already destroyed when it starts: it completes at once and changes
// nothing.
class EatCommand final : public Command {
public:
    EatCommand(NumberHolder* eater, NumberHolder* eaten, float duration, host::Vec3 inputDirection,
               std::uint32_t eaterNumberAfterEat);
    ~EatCommand() override;

    host::Task<void> ExecuteAsync() override;

    bool Finished() const { return _finished; }

private:
    void StartEaterPhaseTwo(host::Vec3 eaterTargetPos);
    void Finish();

    const host::Ref<NumberHolder> _eater;
    const host::Ref<NumberHolder> _eaten;
    const float _duration;
    bool _finished = false;
    host::Vec3 _inputDirection;
    const std::uint32_t _eaterNumberAfterEat;
    // Killed if the command goes before they end, so no callback reaches a
    // freed command.
    std::array<host::TweenHandle, 6> _tweens;
};

}  // namespace NumberCubes
