// The shipped legend gives each adder the look its number observer would
// give it, from the first frame: the danger of a larger adder shows before the
// player's number first changes (when the observers take over).
#include <string>

#include <gtest/gtest.h>

#include "host/assets/asset_error.h"
#include "host/assets/template.h"
#include "host/host.h"
#include "host/render/material.h"
#include "host/render/mesh_renderer.h"
#include "support/quiet_host.h"
#include "support/shipped_assets.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Splices the legend in as raw JSON, so the caller passes either a quoted asset path or a whole
// object. The player starts at 3 beside adders of 2, 3 and 4: one below, one equal, one above.
// Cube names give column and row, with rows counted from the bottom: +2 sits in the second of four
// rows, hence "Adder (2,2)", and /9 is "Divider (1,1)".
std::string LevelWithBoard(const std::string& legend) {
    return R"({"kind": "Template", "root": {"name": "Looks", "children": [{"name": "Board", "id": "board",
        "board": {"legend": )" + legend + R"(, "rows": ["# # # # # #", "# P3 +2 +3 +4 #", "# /9 x2 . . #", "# # # # # #"]}}]}})";
}

// Gives nullptr when the cube or its renderer is missing, so a wrong name fails the comparison
// instead of crashing the test.
host::Material* MaterialOfCube(host::SceneObject& root, const std::string& name) {
    host::Transform* cube = root.GetTransform().Find("Board/" + name);
    if (!cube) return nullptr;
    auto* renderer = cube->Owner().GetComponent<host::MeshRenderer>();
    return renderer ? renderer->SharedMaterial() : nullptr;
}

// No frame is run between Instantiate and the checks, so the materials seen are the ones the new
// cubes start with. The comparisons are by address and rely on a repeated LoadAsset of one path
// giving the same material object.
TEST(StartingLooks, EachAdderStartsAboveOrNotAboveThePlayersNumber) {
    TempDir temp;
    const auto assets = testing_support::ShippedAssetsWithSampleLevel(temp.Path());
    TempDir::WriteFile(assets / "Levels/Looks.json", LevelWithBoard(R"("Board/Legend")"));
    host::Host h(testing_support::QuietOptions());
    h.Assets().Mount(assets);
    host::SceneObject& root = h.Assets().LoadAsset<host::Template>("Levels/Looks").Instantiate();
    auto* above = &h.Assets().LoadAsset<host::Material>("Materials/AdderAbove");
    auto* notAbove = &h.Assets().LoadAsset<host::Material>("Materials/AdderNotAbove");
    EXPECT_EQ(MaterialOfCube(root, "Adder (2,2)"), notAbove) << "2 is below 3";
    EXPECT_EQ(MaterialOfCube(root, "Adder (3,2)"), notAbove) << "3 is not above 3: the player eats it";
    EXPECT_EQ(MaterialOfCube(root, "Adder (4,2)"), above) << "4 is above 3";
    EXPECT_EQ(MaterialOfCube(root, "Multiplier (2,1)"), &h.Assets().LoadAsset<host::Material>("Materials/Multiplier"))
        << "no looks in its legend entry: its template's own material";
    EXPECT_EQ(MaterialOfCube(root, "Divider (1,1)"), &h.Assets().LoadAsset<host::Material>("Materials/Divider"));
}

// Each legend has one fault in its looks. The board's rows also use cell kinds that these legends
// leave out, so a case passes only if the message is about the looks.
TEST(StartingLooks, FaultyLooksFailTheLoadNamingTheField) {
    const std::string player = R"("player": {"template": "Board/Player", "number": "NumberHolder.number"}, )";
    struct Case {
        const char* name;
        std::string legend;
        // Searched for as a part of the message, so the text around it may change freely.
        const char* expected;
    };
    const Case cases[] = {
        {"OnACellWithoutANumber",
         "{" + player + R"("wall": {"template": "Board/Wall", "looks": {"field": "MeshRenderer.material", "above": "a", "notAbove": "b"}}})",
         "field 'board.legend.wall.looks': a wall cell has no number to compare with the player's"},
        {"FieldTheTemplateLacks",
         "{" + player + R"("adder": {"template": "Board/Adder", "number": "NumberHolder.number", "looks": {"field": "MeshRenderer.colour", "above": "a", "notAbove": "b"}}})",
         "field 'board.legend.adder.looks.field': MeshRenderer has no field 'colour'"},
        {"AValueMissing",
         "{" + player + R"("adder": {"template": "Board/Adder", "number": "NumberHolder.number", "looks": {"field": "MeshRenderer.material", "above": "Materials/AdderAbove"}}})",
         "field 'board.legend.adder.looks.notAbove': looks need a field and its two values"},
    };
    // Each case gets its own folder and host, so an asset loaded for one case cannot serve the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        const auto assets = testing_support::ShippedAssetsWithSampleLevel(temp.Path());
        TempDir::WriteFile(assets / "Levels/Looks.json", LevelWithBoard(c.legend));
        host::Host h(testing_support::QuietOptions());
        h.Assets().Mount(assets);
        try {
            h.Assets().LoadAsset<host::Template>("Levels/Looks");
            // Reached only when the load did not throw; without it an accepted legend would pass
            // unnoticed.
            ADD_FAILURE() << "the level loaded";
        } catch (const host::AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

}  // namespace
