// An animator controller authored by state and trigger names, played by an
// animator of a template.
#include <string>

#include <gtest/gtest.h>

#include "host/animation/animator.h"
#include "host/assets/asset_dump.h"
#include "host/assets/asset_error.h"
#include "host/assets/template.h"
#include "host/host.h"
#include "host/ui/canvas.h"
#include "support/quiet_host.h"
#include "support/temp_dir.h"

namespace {

using host::Animator;
using testing_support::TempDir;

// Closed is deliberately not first in the list, so only defaultState can make it current. The
// curves use both accepted key forms, [time, value] pairs and objects with named fields. The last
// transition has no "from", which lets it fire from any state.
constexpr const char* kPanel = R"({"kind": "AnimatorController",
  "triggers": ["Open", "Close"],
  "layers": [{"name": "Base", "defaultState": "Closed",
    "states": [
      {"name": "Opening", "length": 0.5, "curves": [
         {"path": "Panel", "property": "opacity", "curve": [[0, 0], [0.5, 1]]},
         {"path": "Panel", "property": "localPosition.y", "curve": [{"time": 0, "value": -100}, {"time": 0.5, "value": 0}]}]},
      {"name": "Closed", "curves": [{"path": "Panel", "property": "opacity", "curve": [[0, 0]]}]},
      {"name": "Open", "length": 1, "loop": true, "curves": [{"path": "Panel", "property": "opacity", "curve": [[0, 1]]}]}],
    "transitions": [
      {"from": "Closed", "to": "Opening", "trigger": "Open"},
      {"from": "Opening", "to": "Open", "exitTime": 1},
      {"to": "Closed", "trigger": "Close"}]}]})";

class AuthoredControllerTest : public ::testing::Test {
protected:
    // Mounting needs the folder to exist already, which the order of the members below guarantees.
    AuthoredControllerTest() : host_(testing_support::QuietOptions()) { host_.Assets().Mount(folder_.Path()); }
    void Write(const std::string& path, const std::string& json) { TempDir::WriteFile(folder_ / path, json); }

    // Declared before the host, so it is created first and removed last, after the host that
    // mounted it is gone.
    TempDir folder_;
    host::Host host_;
};

TEST_F(AuthoredControllerTest, NamedStatesTriggersAndCurvesPlayAsAuthored) {
    // Both files must be written before the load, because the template refers to the controller by
    // its path, without the extension.
    Write("Animations/Panel.json", kPanel);
    Write("Menus/Menu.json", R"({"kind": "Template", "root": {"name": "Menu",
        "components": [{"kind": "Animator", "controller": "Animations/Panel", "updateMode": "UnscaledTime"}],
        "children": [{"name": "Panel", "components": [{"kind": "CanvasGroup"}]}]}})");
    host::SceneObject& menu = host_.Assets().LoadAsset<host::Template>("Menus/Menu").Instantiate();
    Animator& animator = *menu.GetComponent<Animator>();
    auto& panel = *menu.GetTransform().Find("Panel")->Owner().GetComponent<host::CanvasGroup>();
    EXPECT_EQ(animator.UpdateMode(), host::AnimatorUpdateMode::UnscaledTime);

    // The named default state is current from creation.
    EXPECT_EQ(animator.CurrentStateInfo(0).hash, Animator::StringToHash("Closed"));
    // A zero advance moves no clock but applies the pose, so the panel takes Closed's opacity of
    // 0.
    animator.Update(0.0f);
    EXPECT_EQ(panel.Alpha(), 0.0f);

    animator.SetTrigger("Open");
    // This advance is used up by the transition: Opening starts at 0, not at 0.25 s. The next 0.25
    // s therefore brings it to half its length, with opacity 0.5 and height -50, and a third
    // completes the 0.5 s and leads to Open.
    animator.Update(0.25f);
    EXPECT_EQ(animator.CurrentStateInfo(0).hash, Animator::StringToHash("Opening"));
    animator.Update(0.25f);
    EXPECT_FLOAT_EQ(panel.Alpha(), 0.5f);
    EXPECT_FLOAT_EQ(panel.GetTransform().LocalPosition().y, -50.0f);
    animator.Update(0.25f);  // past its exit time
    EXPECT_EQ(animator.CurrentStateInfo(0).hash, Animator::StringToHash("Open"));
    EXPECT_TRUE(animator.CurrentStateInfo(0).loop);
    EXPECT_EQ(panel.Alpha(), 1.0f);

    animator.SetTrigger("Close");  // from any state
    // Even with no time passing, the trigger is taken and the new state's pose applied in the same
    // call.
    animator.Update(0.0f);
    EXPECT_EQ(animator.CurrentStateInfo(0).hash, Animator::StringToHash("Closed"));
    EXPECT_EQ(panel.Alpha(), 0.0f);

    // A dump names the states again (compared without its layout).
    std::string dump = host::DumpAsset(*animator.Controller(), host_.Types());
    // This strips spaces inside quoted names too, so the names searched for below must contain
    // none.
    std::erase_if(dump, [](char c) { return c == ' ' || c == '\n'; });
    EXPECT_NE(dump.find(R"("defaultState":"Closed")"), std::string::npos) << dump;
    // States are named although transitions refer to them by hash, and a missing trigger is
    // written as null rather than left out.
    EXPECT_NE(dump.find(R"({"from":"Opening","to":"Open","trigger":null,"exitTime":1})"), std::string::npos) << dump;
}

TEST_F(AuthoredControllerTest, FaultsNameTheFileAndTheField) {
    struct Case {
        const char* name;
        const char* layer;  // the layer's JSON
        // Only a part of the error text, so a case can pin the field path, the reason or both.
        const char* message;
    };
    // Indexes in field paths count from 0, so states[1] is the second state. The last two cases
    // expect no path, just the wording of the complaint.
    const Case cases[] = {
        {"unknown target state", R"({"name": "Base", "states": [{"name": "A"}], "transitions": [{"to": "B"}]})",
         "field 'layers[0].transitions[0].to': 'B' is not a state of layer 'Base' (its states: A)"},
        {"unknown default state", R"({"name": "Base", "states": [{"name": "A"}], "defaultState": "Z"})",
         "field 'layers[0].defaultState': 'Z' is not a state of layer 'Base'"},
        {"transition without a target", R"({"name": "Base", "states": [{"name": "A"}], "transitions": [{"from": "A"}]})",
         "field 'layers[0].transitions[0].to': a transition needs the state it leads to"},
        {"state named twice", R"({"name": "Base", "states": [{"name": "A"}, {"name": "A"}]})",
         "field 'layers[0].states[1].name': layer 'Base' has two states with the hash of 'A'"},
        {"unknown property", R"({"name": "Base", "states": [{"name": "A", "curves": [{"property": "size"}]}]})",
         "field 'layers[0].states[0].curves[0].property': expected one of localPosition.x"},
        {"undeclared trigger", R"({"name": "Base", "states": [{"name": "A"}], "transitions": [{"to": "A", "trigger": "Go"}]})",
         "waits for undeclared trigger"},
        {"negative length", R"({"name": "Base", "states": [{"name": "A", "length": -1}]})",
         "state 'A' of layer 'Base' has length -1"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file, Bad1 to Bad7, so nothing kept from an earlier load can
        // answer for it.
        const std::string file = "Animations/Bad" + std::to_string(++n) + ".json";
        // The wrapper declares no triggers, which is what makes "Go" undeclared in its case.
        Write(file, std::string(R"({"kind": "AnimatorController", "layers": [)") + c.layer + "]}");
        try {
            host_.Assets().LoadAsset(file);
            // Unlike FAIL, this records the failure and carries on, so the remaining cases still
            // run.
            ADD_FAILURE() << "loaded";
        } catch (const host::AssetError& e) {
            // The error must give the path just as it was passed to the load, extension included.
            EXPECT_EQ(e.File(), file);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
