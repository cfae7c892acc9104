// The game-flow kinds as assets name them: their authored fields, and the
// animator identifiers written as names.
#include <string>

#include <gtest/gtest.h>

#include "game/menus/game_menus.h"
#include "host/animation/animator.h"
#include "host/assets/asset_error.h"
#include "host/assets/template.h"
#include "host/assets/type_registry.h"
#include "host/host.h"
#include "support/quiet_host.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Compares each kind's field list as one string, so names and order both count: adding, renaming
// or moving a field needs a change here as well as in the assets that use it. A kind without
// fields reads "none".
TEST(AuthoredKindsTest, FlowKindsAreRegisteredWithTheirFields) {
    host::Host h(testing_support::QuietOptions());
    const host::TypeRegistry& types = h.Types();
    struct Kind {
        const char* name;
        std::string fields;
    };
    // The menu kinds share these three, listed ahead of the fields of their own.
    const std::string menu = "entryAnimState, outroAnimState, delayInSec";
    for (const Kind& k : {Kind{"StateMachine", "states"}, Kind{"GamePlayState", "menu"},
                         Kind{"TutorialGamePlayState", "menu, cubes"}, Kind{"FailState", "menu"},
                         Kind{"SuccessState", "menu"}, Kind{"GameRunner", "stateMachine, failState, successState"},
                         Kind{"AnimatedMenuManager", "none"}, Kind{"GamePlayMenu", menu},
                         Kind{"FailMenu", menu + ", failPanelView"},
                         Kind{"SuccessMenu", menu + ", successPanelView"},
                         Kind{"TutorialGamePlayMenu", menu + ", panel"},
                         Kind{"FailPanelView", "levelLabel, button"}, Kind{"SuccessPanelView", "levelLabel, button"},
                         Kind{"TutorialGamePlayPanel", "fingerAnimator, _firstCubeDestroyed"},
                         Kind{"UIFinger", "none"}}) {
        SCOPED_TRACE(k.name);
        const host::TypeDescription* type = types.Find(k.name);
        // Ends the whole test at the first unknown kind, because the lines below dereference the
        // description.
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->FieldNames(), k.fields);
        EXPECT_TRUE(type->CanCreate());
    }
}

// Hidden stands first and is where the animator begins, so finding it in Entry later proves that
// the menu's entry was played.
constexpr const char* kController = R"({"kind": "AnimatorController", "layers": [{"name": "Base",
  "states": [{"name": "Hidden"}, {"name": "Entry", "length": 0.5}]}]})";

// Puts the state in as raw JSON: a name must bring its own quotes, while a hash or true goes in
// bare.
std::string MenuWithEntryState(const std::string& state) {
    return R"({"kind": "Template", "root": {"name": "Menu", "components": [
      {"kind": "Animator", "id": "animator", "controller": "Controller"},
      {"kind": "GamePlayMenu", "entryAnimState": {"animator": "#animator", "animatorState": )" +
           state + R"(}}]}})";
}

// The same field takes a state's name or its hash as a number, and both must lead to the same
// state. An empty name and a value of another type are refused while the asset loads, with a
// message that names the field.
TEST(AuthoredKindsTest, AnimatorStatesAreNamedOrGivenByHash) {
    TempDir folder;
    TempDir::WriteFile(folder / "Controller.json", kController);
    TempDir::WriteFile(folder / "ByName.json", MenuWithEntryState("\"Entry\""));
    TempDir::WriteFile(folder / "ByHash.json",
                       MenuWithEntryState(std::to_string(host::Animator::StringToHash("Entry"))));
    TempDir::WriteFile(folder / "Empty.json", MenuWithEntryState("\"\""));
    TempDir::WriteFile(folder / "Wrong.json", MenuWithEntryState("true"));
    host::Host h(testing_support::QuietOptions());
    // Mounting must succeed although two of the files are faulty; their faults come out only when
    // they are loaded.
    h.Assets().Mount(folder.Path());

    for (const char* path : {"ByName", "ByHash"}) {
        SCOPED_TRACE(path);
        host::SceneObject& menu = h.Assets().LoadAsset<host::Template>(path).Instantiate();
        NumberCubes::GamePlayMenu& played = *menu.GetComponent<NumberCubes::GamePlayMenu>();
        // The returned task is let go, since the state is entered within the call and no frame is
        // needed before the check.
        played.EntryAnimationAsync().Forget();
        EXPECT_EQ(menu.GetComponent<host::Animator>()->CurrentStateInfo(0).hash,
                  host::Animator::StringToHash("Entry"));
    }
    for (const char* path : {"Empty", "Wrong"}) {
        SCOPED_TRACE(path);
        try {
            h.Assets().LoadAsset(path);
            ADD_FAILURE() << "accepted";
        } catch (const host::AssetError& e) {
            EXPECT_NE(std::string(e.what()).find("entryAnimState.animatorState"), std::string::npos) << e.what();
        }
    }
}

// A menu waits its delay before it shows: a negative one is an authoring
// fault, refused when the menu is read.
TEST(AuthoredKindsTest, AMenusDelayMustNotBeNegative) {
    TempDir folder;
    // Takes the number as text, so it reaches the reader exactly as an author would write it.
    const auto menu = [](const char* delay) {
        return std::string(R"({"kind": "Template", "root": {"name": "Menu", "components": [)"
                           R"({"kind": "SuccessMenu", "delayInSec": )") +
               delay + "}]}}";
    };
    // Zero is the edge of the allowed range: it must load and come back unchanged.
    TempDir::WriteFile(folder / "AtOnce.json", menu("0"));
    TempDir::WriteFile(folder / "Early.json", menu("-0.5"));
    host::Host h(testing_support::QuietOptions());
    h.Assets().Mount(folder.Path());
    EXPECT_EQ(h.Assets().LoadAsset<host::Template>("AtOnce").Instantiate().GetComponent<NumberCubes::SuccessMenu>()
                  ->DelayInSec(),
              0.0f);
    try {
        h.Assets().LoadAsset("Early");
        ADD_FAILURE() << "a negative delay was accepted";
    } catch (const host::AssetError& e) {
        // The whole message is compared, because an author finds the fault by it: the file, the
        // object, the kind with its field, and the value that was read.
        EXPECT_EQ(std::string(e.what()),
                  "Early.json: object 'Menu', field 'SuccessMenu.delayInSec': must not be negative, got -0.5");
    }
}

}  // namespace
