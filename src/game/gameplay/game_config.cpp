#include "game/gameplay/game_config.h"

#include <fmt/format.h>

#include "host/assets/asset_error.h"
#include "host/assets/describe.h"

namespace NumberCubes {

const host::TypeDescription& GameConfig::Describe() {
    static const host::TypeDescription type = host::DescribeType<GameConfig>("GameConfig")
                                                  .Field("NumberOperatorTag", &GameConfig::NumberOperatorTag)
                                                  .Field("WallTag", &GameConfig::WallTag)
                                                  .Field("PlayerTag", &GameConfig::PlayerTag)
                                                  .Field("SwipeThresholdInInch", &GameConfig::SwipeThresholdInInch)
                                                  .Build();
    return type;
}

void GameConfig::OnLoaded() {
    if (SwipeThresholdInInch < 0.0f)
        throw host::AssetError(AssetPath(), "", "SwipeThresholdInInch",
                               fmt::format("a swipe threshold is a length in inches, 0 or more; got {}",
                                           SwipeThresholdInInch));
}

}  // namespace NumberCubes

HOST_REGISTER_TYPE(NumberCubes::GameConfig)
