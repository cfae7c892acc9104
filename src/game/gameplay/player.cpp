#include "game/gameplay/player.h"

#include "host/assets/describe.h"

namespace NumberCubes {

const host::TypeDescription& Player::Describe() {
    static const host::TypeDescription type = host::DescribeType<Player>("Player")
                                                  .Field("numberHolder", &Player::numberHolder)
                                                  .Field("speed", &Player::speed)
                                                  .Build();
    return type;
}

}  // namespace NumberCubes
