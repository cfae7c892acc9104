// The game's settings and cube components read from authored JSON assets.
#include <gtest/gtest.h>

#include <string>

#include "game/gameplay/game_config.h"
#include "game/gameplay/number_holder.h"
#include "game/gameplay/player.h"
#include "game/jelly/jelly_mesh.h"
#include "host/assets/asset_error.h"
#include "host/assets/type_registry.h"
#include "host/host.h"
#include "support/quiet_host.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

TEST(AuthoredFieldsTest, GameConfigLoadsFromItsAsset) {
    TempDir folder;
    TempDir::WriteFile(folder / "Resources/GameConfig.json",
                       R"({"kind": "GameConfig", "NumberOperatorTag": "Operator", "WallTag": "Wall",
                           "SwipeThresholdInInch": 0.2})");
    host::Host h(testing_support::QuietOptions());
    h.Assets().Mount(folder.Path());
    auto* config = h.Assets().Load<NumberCubes::GameConfig>("GameConfig");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->NumberOperatorTag, "Operator");
    EXPECT_EQ(config->WallTag, "Wall");
    EXPECT_EQ(config->PlayerTag, "");  // unset: empty
    EXPECT_FLOAT_EQ(config->SwipeThresholdInInch, 0.2f);
}

TEST(AuthoredFieldsTest, UnknownOrMistypedFieldsNameTheFileAndField) {
    TempDir folder;
    TempDir::WriteFile(folder / "Resources/GameConfig.json", R"({"kind": "GameConfig", "SwipeThreshold": 0.2})");
    TempDir::WriteFile(folder / "Other.json", R"({"kind": "GameConfig", "WallTag": 3})");
    host::Host h(testing_support::QuietOptions());
    h.Assets().Mount(folder.Path());
    try {
        h.Assets().Load<NumberCubes::GameConfig>("GameConfig");
        ADD_FAILURE() << "an unknown field was accepted";
    } catch (const host::AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("SwipeThreshold"), std::string::npos) << e.what();
    }
    EXPECT_THROW(h.Assets().LoadAsset("Other"), host::AssetError);
}

TEST(AuthoredFieldsTest, ComponentKindsAreRegisteredWithTheirFields) {
    const host::Host h(testing_support::QuietOptions());
    const host::TypeRegistry& types = h.Types();
    struct Kind {
        const char* name;
        const char* fields;
    };
    for (const Kind k : {Kind{"NumberHolder", "number, format, numberLabel"},
                         Kind{"PlayerNumberHolder", "number, format, numberLabel"},
                         Kind{"NumberAdder", "numberHolder"}, Kind{"NumberMultiplier", "numberHolder"},
                         Kind{"NumberDivider", "numberHolder"}, Kind{"Player", "numberHolder, speed"},
                         Kind{"PlayerPresenter", "inputHandler, player"}, Kind{"SwipeInputHandler", "none"},
                         Kind{"PlayerNumberObserver", "materials, _numberHolder"},
                         Kind{"OnDestroyNotifier", "onDestroy"}, Kind{"JellyMesh", "jellyness, elasticity"},
                         Kind{"OldJellyMesh", "Intensity, Mass, stiffness, damping"},
                         Kind{"RunnerController",
                              "singlePointerRunnerInputHandler, inputSensitivity, lerpSpeed, platformLimits"},
                         Kind{"SinglePointerRunnerInputHandler", "none"}}) {
        SCOPED_TRACE(k.name);
        const host::TypeDescription* type = types.Find(k.name);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->FieldNames(), k.fields);
        EXPECT_TRUE(type->CanCreate());
    }
}

}  // namespace
