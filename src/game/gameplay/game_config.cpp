/*
 * Describes the settings to the asset system by binding authored keys to public members, once, in
 * a static that later calls share; the swipe threshold alone carries a rule, which refuses
 * negative values, while the three tags are bound without one.
 */
#include "game/gameplay/game_config.h"

#include "host/assets/describe.h"
#include "host/assets/field_rules.h"

namespace NumberCubes {

const host::TypeDescription& GameConfig::Describe() {
    static const host::TypeDescription type = host::DescribeType<GameConfig>("GameConfig")
                                                  .Field("NumberOperatorTag", &GameConfig::NumberOperatorTag)
                                                  .Field("WallTag", &GameConfig::WallTag)
                                                  .Field("PlayerTag", &GameConfig::PlayerTag)
                                                  .Field("SwipeThresholdInInch", &GameConfig::SwipeThresholdInInch,
                                                         host::MustNotBeNegative)
                                                  .Build();
    return type;
}

}  // namespace NumberCubes
