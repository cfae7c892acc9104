/*
 * Runs the framework's startup and asset reading from JSON files instead of objects built in code.
 * A test writes its files into a temporary folder, mounts that folder in the host, then boots the
 * registry or loads an asset by path. Good files are judged by the frame rate, switches, scene
 * objects and log lines they lead to. Bad ones must end in an AssetError that points to the file
 * or field at fault.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../framework_fixture.h"
#include "framework/core/bootstrapper.h"
#include "framework/core/event_bus.h"
#include "framework/core/event_bus_config_module.h"
#include "framework/core/startup_configurator.h"
#include "framework/utility/destroy_on_init.h"
#include "host/assets/asset_error.h"
#include "host/assets/template.h"
#include "support/temp_dir.h"

namespace {

using namespace Lumfield::Ostrel::Common;
using framework_testing::FrameworkTest;
using testing_support::TempDir;

struct Ping {};
struct PingListener {
    void OnPing(host::Object*, Ping) {}
};

class StartupFromFilesTest : public FrameworkTest {
protected:
    // Android is chosen so that the "Android" key under platformPresets has a platform to match.
    static host::HostOptions Android() {
        host::HostOptions options = framework_testing::QuietOptions();
        options.platform = host::PlatformId::Android;
        return options;
    }
    StartupFromFilesTest() : FrameworkTest(Android()) {}

    void Write(const std::string& path, const std::string& json) {
        // The paths contain folders such as "Presets/", which must exist before a file can be
        // written into them.
        std::filesystem::create_directories((folder / path).parent_path());
        TempDir::WriteFile(folder / path, json);
    }

    // Destroyed before the host, since members of a derived class go ahead of the base: the host's
    // teardown must not depend on these files.
    TempDir folder;
};

TEST_F(StartupFromFilesTest, BootsTheAuthoredRegistryAndItsModules) {
    // Mounted, this is the registry that Bootstrap looks up as "ModuleRegistry". The references
    // inside the files leave out the ".json" ending.
    Write("Resources/ModuleRegistry.json",
          R"({"kind": "ModuleRegistry", "modules": ["Modules/EventBus", "Modules/Startup"]})");
    // LogRemoveListener is left out on purpose of the check below: a switch that is not authored
    // reads false.
    Write("Modules/EventBus.json", R"({"kind": "EventBusConfigModule", "LogEmit": false, "LogAddListener": true})");
    Write("Modules/Startup.json", R"({"kind": "StartupConfigurator", "fallbackPreset": "Presets/Default",
                                      "platformPresets": {"Android": "Presets/Mobile"}})");
    Write("Presets/Default.json", R"({"kind": "StartupConfigurationPreset", "TargetFrameRate": 30})");
    Write("Presets/Mobile.json", R"({"kind": "StartupConfigurationPreset", "TargetFrameRate": 60})");
    Host().Assets().Mount(folder.Path());

    ModuleManagement::Bootstrapper::Bootstrap();

    // 60 comes from the Android entry; the fallback preset would have given 30.
    EXPECT_EQ(Host().Platform().TargetFrameRate(), 60);
    const EventBus::EventBusConfigModule& config = EventBus::EventBusConfigModule::Instance();
    EXPECT_FALSE(config.LogEmit());
    EXPECT_TRUE(config.LogAddListener());
    EXPECT_FALSE(config.LogRemoveListener());
    PingListener listener;
    EventBus::EventBus<Ping>::AddListener(EventBus::MakeListener<&PingListener::OnPing>(&listener));
    // The second line appears because the file turned LogAddListener on, so the switch is shown to
    // reach the bus itself.
    EXPECT_EQ(Infos(), (std::vector<std::string>{"StartupConfigurator: using platform preset for Android",
                                                 "EventBus<Ping>: Adding listener"}));
}

TEST_F(StartupFromFilesTest, AModuleOfTheWrongKindIsNamedWithItsFile) {
    // The referenced file is a valid asset, but a preset is not a module, so the fault lies in the
    // reference.
    Write("Resources/ModuleRegistry.json", R"({"kind": "ModuleRegistry", "modules": ["Presets/Default"]})");
    Write("Presets/Default.json", R"({"kind": "StartupConfigurationPreset", "TargetFrameRate": 30})");
    Host().Assets().Mount(folder.Path());
    try {
        ModuleManagement::Bootstrapper::Bootstrap();
        // Reached only when Bootstrap returns normally; without it, a run with no exception would
        // pass unnoticed.
        ADD_FAILURE() << "no failure";
    } catch (const host::AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("ModuleRegistry"), std::string::npos) << e.what();
    }
}

TEST_F(StartupFromFilesTest, ActionTimesAreAuthoredAsNumbersOrNames) {
    Write("Templates/Arrows.json", R"({"kind": "Template", "root": {"name": "Arrows", "children": [
        {"name": "Now", "components": [{"kind": "DestroyOnInit", "actionTime": 0, "immediate": true}]},
        {"name": "Later", "components": [{"kind": "DestroyOnInit", "actionTime": "AtFirstFrame"}]}]}})");
    // 7 matches no action time. The file does no harm to the steps before the last line, which is
    // the first to load it.
    Write("Templates/Bad.json", R"({"kind": "Template", "root": {"name": "Bad",
        "components": [{"kind": "DestroyOnInit", "actionTime": 7}]}})");
    Host().Assets().Mount(folder.Path());
    host::SceneObject& arrows = Host().Assets().LoadAsset<host::Template>("Templates/Arrows").Instantiate();
    EXPECT_EQ(arrows.ChildCount(), 1u);  // "Now" went at its creation
    // One frame is enough for "Later": its first-frame moment comes and the requested destruction
    // is carried out within it.
    Host().RunFrame(0.02f);
    EXPECT_EQ(arrows.ChildCount(), 0u);
    // "immediate" selects DestroyImmediate; left out, as for "Later", it means the ordinary
    // Destroy.
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"DestroyOnInit: calling DestroyImmediate on Now gameObject.",
                                                    "DestroyOnInit: calling Destroy on Later gameObject."}));
    EXPECT_THROW(Host().Assets().LoadAsset("Templates/Bad"), host::AssetError);
}

// -1 leaves the frame rate to the platform; other values below 1 make no sense.
TEST_F(StartupFromFilesTest, AFrameRateBelowOneOtherThanMinusOneIsRefusedNamingTheField) {
    // Kept as text because the same characters go into the file name, the JSON and the expected
    // message. The last value is the lowest 32-bit integer.
    const struct {
        const char* value;
        bool accepted;
    } cases[] = {{"60", true}, {"1", true}, {"-1", true}, {"0", false}, {"-5", false}, {"-2147483648", false}};
    // Mounted while the folder is still empty: files written later are found too, when they are
    // loaded.
    Host().Assets().Mount(folder.Path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // A file per value, so that no case can be answered by an asset loaded for an earlier one.
        const std::string path = std::string("Presets/Rate") + c.value + ".json";
        Write(path, std::string(R"({"kind": "StartupConfigurationPreset", "TargetFrameRate": )") + c.value + "}");
        if (c.accepted) {
            EXPECT_EQ(Host().Assets().LoadAsset<Configuration::StartupConfigurationPreset>(path).TargetFrameRate(),
                      std::stoi(c.value));
            continue;
        }
        try {
            Host().Assets().LoadAsset(path);
            ADD_FAILURE() << "accepted";
        } catch (const host::AssetError& e) {
            EXPECT_EQ(e.File(), path);
            EXPECT_EQ(e.Field(), "TargetFrameRate");
            EXPECT_NE(std::string(e.what()).find(std::string("got ") + c.value), std::string::npos) << e.what();
        }
    }
}

}  // namespace
