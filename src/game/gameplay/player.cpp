#include "game/gameplay/player.h"

#include "host/assets/describe.h"
#include "host/assets/field_rules.h"

namespace NumberCubes {

const host::TypeDescription& Player::Describe() {
    static const host::TypeDescription type = host::DescribeType<Player>("Player")
                                                  .Field("numberHolder", &Player::numberHolder)
                                                  // A move would never end, an eat last for ever.
                                                  .Field("speed", &Player::speed, host::MustBePositive)
                                                  .Build();
    return type;
}

}  // namespace NumberCubes
