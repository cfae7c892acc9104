#pragma once

#include "game/gameplay/number_holder.h"
#include "host/core/ref.h"
#include "host/scene/component.h"

namespace host {
class TypeDescription;
}

namespace NumberCubes {

// The player's cube: its number holder and its sliding speed in world units
// per second (positive).
class Player : public host::Component {
public:
    // The authored fields, for assets.
    static const host::TypeDescription& Describe();

    Player() = default;
    Player(NumberCubes::NumberHolder* numberHolder, float speed) : numberHolder(numberHolder), speed(speed) {}

    NumberCubes::NumberHolder* NumberHolder() const { return numberHolder.Get(); }
    float Speed() const { return speed; }

private:
    host::Ref<NumberCubes::NumberHolder> numberHolder;
    float speed = 0.0f;
};

}  // namespace NumberCubes
