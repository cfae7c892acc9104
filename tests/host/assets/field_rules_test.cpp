// Fields with a rule: authored values are refused when read, and the value
// an instance ends up with (unset fields included) when it is made.
#include <string>

#include <gtest/gtest.h>

#include "support/asset_fixtures.h"
#include "host/assets/asset_error.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

class FieldRulesTest : public ::testing::Test {
protected:
    void Write(const std::string& path, const std::string& text) { TempDir::WriteFile(dir / path, text); }
    // `fields` is spliced in after the kind, so it must start with a comma, as in `, "speed": 0`.
    // The Walker sits on a child to make the errors show a full object path, 'Root/Legs'.
    static std::string Walker(const std::string& fields) {
        return R"({"kind": "Template", "root": {"name": "Root", "children": [{"name": "Legs", "components": [)"
               R"({"kind": "Walker")" + fields + "}]}]}}";
    }
    // The error `load` throws, or "" when it throws none.
    template <class F>
    static std::string ErrorOf(F&& load) {
        // Catches asset errors only; any other exception escapes and fails the test. A load that
        // succeeds returns "", which can't equal an expected message.
        try {
            load();
        } catch (const host::AssetError& e) {
            return e.what();
        }
        return {};
    }

    TempDir dir;
    host::Host h{fixtures::HostOptions()};
};

TEST_F(FieldRulesTest, AuthoredValuesBreakingARuleAreRefusedWhenRead) {
    // Zero is tried as well as a negative number because the rule is strictly positive.
    Write("Zero.json", Walker(R"(, "speed": 0)"));
    Write("Negative.json", Walker(R"(, "speed": -2.5, "gait": "trot")"));
    Write("Pace.json", R"({"kind": "FixturePace", "seconds": -1})");
    h.Assets().Mount(dir.Path());
    EXPECT_EQ(ErrorOf([&] { h.Assets().LoadAsset("Zero"); }),
              "Zero.json: object 'Root/Legs', field 'Walker.speed': must be a positive number, got 0");
    EXPECT_EQ(ErrorOf([&] { h.Assets().LoadAsset("Negative"); }),
              "Negative.json: object 'Root/Legs', field 'Walker.speed': must be a positive number, got -2.5");
    EXPECT_EQ(ErrorOf([&] { h.Assets().LoadAsset("Pace"); }),
              "Pace.json: field 'seconds': must be a positive number, got -1");
}

// A field that isn't authored keeps its default of 0, which breaks the rule as well. When this
// shows depends on the kind of asset: the pace asset is made while loading and fails there, while
// a template loads and fails only when it is instantiated.
TEST_F(FieldRulesTest, AnUnsetFieldMustKeepTheRuleToo) {
    Write("Unset.json", Walker(R"(, "gait": "amble")"));
    Write("Pace.json", R"({"kind": "FixturePace"})");
    Write("Good.json", Walker(R"(, "speed": 3)"));
    h.Assets().Mount(dir.Path());
    EXPECT_EQ(ErrorOf([&] { h.Assets().LoadAsset("Pace"); }),
              "Pace.json: field 'seconds': must be a positive number, got 0 (the field is not set)");

    // Stays outside ErrorOf, so an error thrown already at this point would fail the test.
    const auto& unset = h.Assets().LoadAsset<host::Template>("Unset");  // its authored values are fine
    EXPECT_EQ(ErrorOf([&] { unset.Instantiate(); }),
              "Unset.json: object 'Root/Legs', field 'Walker.speed': must be a positive number, got 0 (the field is not "
              "set)");
    EXPECT_EQ(h.Scenes().ActiveScene().RootCount(), 0u) << "nothing is left behind";

    // The counterpart with a valid speed shows that the rule lets good values through and that the
    // authored number reaches the component.
    host::SceneObject& made = h.Assets().LoadAsset<host::Template>("Good").Instantiate();
    EXPECT_FLOAT_EQ(made.ChildAt(0).GetComponent<fixtures::Walker>()->speed, 3.0f);
}

}  // namespace
