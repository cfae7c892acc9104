/*
 * Adds an announcement to the base class's set. The base call comes first, so a listener that
 * reads this holder during the emission finds the new number already stored and the label
 * refreshed.
 */
#include "game/gameplay/player_number_holder.h"
#include "host/assets/describe.h"

#include "framework/core/event_bus.h"
#include "game/gameplay/player_number_changed_event.h"

namespace NumberCubes {

void PlayerNumberHolder::SetNumber(std::uint32_t value) {
    NumberHolder::SetNumber(value);
    Lumfield::Ostrel::Common::EventBus::EventBus<PlayerNumberChangedEvent>::Emit(this, PlayerNumberChangedEvent(value));
}

const host::TypeDescription& PlayerNumberHolder::Describe() {
    static const host::TypeDescription type =
        host::DescribeType<PlayerNumberHolder>("PlayerNumberHolder").Base<NumberHolder>().Build();
    return type;
}

}  // namespace NumberCubes
