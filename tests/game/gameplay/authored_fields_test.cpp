// The game's settings and cube components read from authored JSON assets.
#include <gtest/gtest.h>

#include <string>

#include "game/gameplay/game_config.h"
#include "game/gameplay/number_holder.h"
#include "game/gameplay/player.h"
#include "game/jelly/jelly_mesh.h"
#include "host/assets/asset_error.h"
#include "host/assets/template.h"
#include "host/assets/type_registry.h"
#include "host/host.h"
#include "support/quiet_host.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Load finds "GameConfig" at Resources/GameConfig.json, while the LoadAsset calls in the tests
// below take a path from the mounted folder itself, without the extension.
TEST(AuthoredFieldsTest, GameConfigLoadsFromItsAsset) {
    TempDir folder;
    TempDir::WriteFile(folder / "Resources/GameConfig.json",
                       R"({"kind": "GameConfig", "NumberOperatorTag": "Operator", "WallTag": "Wall",
                           "SwipeThresholdInInch": 0.2})");
    host::Host h(testing_support::QuietOptions());
    h.Assets().Mount(folder.Path());
    auto* config = h.Assets().Load<NumberCubes::GameConfig>("GameConfig");
    // An assertion, not an expectation: the lines below dereference the pointer.
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->NumberOperatorTag, "Operator");
    EXPECT_EQ(config->WallTag, "Wall");
    EXPECT_EQ(config->PlayerTag, "");  // unset: empty
    EXPECT_FLOAT_EQ(config->SwipeThresholdInInch, 0.2f);
}

// The first file's key is only the beginning of a real field's name, so it shows that names must
// match in full. The second has a known field with a number where a string belongs. Mounting the
// folder raises nothing for either; the error comes when the asset is loaded.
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
    // No type is asked for here: the "kind" in the file is enough to have its fields checked.
    EXPECT_THROW(h.Assets().LoadAsset("Other"), host::AssetError);
}

TEST(AuthoredFieldsTest, ANegativeSwipeThresholdIsRefusedNamingTheField) {
    TempDir folder;
    TempDir::WriteFile(folder / "Zero.json", R"({"kind": "GameConfig", "SwipeThresholdInInch": 0})");
    TempDir::WriteFile(folder / "Negative.json", R"({"kind": "GameConfig", "SwipeThresholdInInch": -0.25})");
    host::Host h(testing_support::QuietOptions());
    h.Assets().Mount(folder.Path());
    // Zero is the lowest value accepted, so the check must stay "below zero" and not become "zero
    // or below".
    EXPECT_EQ(h.Assets().LoadAsset<NumberCubes::GameConfig>("Zero").SwipeThresholdInInch, 0.0f);
    try {
        h.Assets().LoadAsset("Negative");
        ADD_FAILURE() << "a negative threshold was accepted";
    } catch (const host::AssetError& e) {
        // The whole message is compared, so its wording and order (file, field, problem) are fixed
        // here. -0.25 is exact in binary, so it prints without rounding digits.
        EXPECT_EQ(std::string(e.what()),
                  "Negative.json: field 'SwipeThresholdInInch': must not be negative, got -0.25");
    }
}

// A speed of zero or below would make a move never end and an eat last for
// ever: such a player's cube is refused when its template is read (or, left
// unset, when it is made), naming the field.
TEST(AuthoredFieldsTest, APlayersSpeedMustBePositive) {
    TempDir folder;
    // `fields` is pasted straight after the value of "numberHolder", so it must be empty or begin
    // with its own comma: `, "speed": 0` gives `"numberHolder": "#holder", "speed": 0}`. "#holder"
    // refers to the component with that id on the same object.
    const auto cube = [](const std::string& fields) {
        return R"({"kind": "Template", "root": {"name": "Player", "components": [)"
               R"({"kind": "PlayerNumberHolder", "id": "holder", "number": 1}, )"
               R"({"kind": "Player", "numberHolder": "#holder")" + fields + "}]}}";
    };
    TempDir::WriteFile(folder / "Board/Zero.json", cube(R"(, "speed": 0)"));
    TempDir::WriteFile(folder / "Board/Backwards.json", cube(R"(, "speed": -4)"));
    TempDir::WriteFile(folder / "Board/Unset.json", cube(""));
    TempDir::WriteFile(folder / "Board/Good.json", cube(R"(, "speed": 8)"));
    host::Host h(testing_support::QuietOptions());
    h.Assets().Mount(folder.Path());
    struct Case {
        const char* path;
        const char* problem;
        // False when LoadAsset itself must refuse the file, true when the template reads and
        // Instantiate must refuse it.
        bool whenMade;
    };
    // A speed written in the file is judged on reading. One left out stays 0 and is only noticed
    // on making the cube, hence the same "got 0" with a note that the field is not set.
    for (const Case c : {Case{"Board/Zero", "must be a positive number, got 0", false},
                         Case{"Board/Backwards", "must be a positive number, got -4", false},
                         Case{"Board/Unset", "must be a positive number, got 0 (the field is not set)", true}}) {
        SCOPED_TRACE(c.path);
        try {
            const auto& cubeTemplate = h.Assets().LoadAsset<host::Template>(c.path);
            // Reached only if reading succeeded, which is right for the unset speed alone.
            EXPECT_TRUE(c.whenMade) << "the template was read";
            cubeTemplate.Instantiate();
            ADD_FAILURE() << "the cube was made";
        } catch (const host::AssetError& e) {
            // The error carries its parts separately, and they are the same for both moments of
            // failure: a cube refused while being made still names the file its template came
            // from.
            EXPECT_EQ(e.File(), std::string(c.path) + ".json");
            EXPECT_EQ(e.ObjectPath(), "Player");
            EXPECT_EQ(e.Field(), "Player.speed");
            EXPECT_EQ(e.Problem(), c.problem);
        }
    }
    // A refused cube must leave nothing behind in the scene, even when Instantiate had already
    // begun. This is checked before the good cube is made, which adds an object of its own.
    EXPECT_EQ(h.Scenes().ActiveScene().RootCount(), 0u);
    host::SceneObject& good = h.Assets().LoadAsset<host::Template>("Board/Good").Instantiate();
    EXPECT_FLOAT_EQ(good.GetComponent<NumberCubes::Player>()->Speed(), 8.0f);
}

// FieldNames gives one string, the names joined by ", " in a fixed order, or "none" for a kind
// without fields. Adding, renaming or reordering a component's field therefore means changing its
// row here, and authored JSON uses these same spellings.
TEST(AuthoredFieldsTest, ComponentKindsAreRegisteredWithTheirFields) {
    // Nothing is mounted: the kinds are known as soon as the host exists, before any asset is
    // read.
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
        // A kind that is not found ends the whole test, so the rows after it go unchecked until it
        // is registered.
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->FieldNames(), k.fields);
        EXPECT_TRUE(type->CanCreate());
    }
}

}  // namespace
