#pragma once

#include "game/gameplay/number_holder.h"

namespace host {
class TypeDescription;
}

namespace NumberCubes {

// The player's holder: every set also announces the new number as a
// PlayerNumberChangedEvent, even when it does not change. Creation does not.
class PlayerNumberHolder : public NumberHolder {
public:
    static const host::TypeDescription& Describe();
    using NumberHolder::NumberHolder;

    void SetNumber(std::uint32_t value) override;
};

}  // namespace NumberCubes
