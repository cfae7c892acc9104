/*
 * Checks which preset the startup configurator picks and that the preset's frame rate reaches the
 * platform. An entry for the running platform comes first, then the editor preset when the host is
 * an authoring tool, then the fallback. Each case builds a host for its platform, boots a registry
 * with one configurator and compares the frame rate and the log. Separate tests cover a missing
 * preset and the type and menu names.
 */
#include "framework/core/startup_configurator.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../framework_fixture.h"
#include "framework/core/ostrel_exception.h"

namespace {

using namespace Lumfield::Ostrel::Common::Configuration;
using Lumfield::Ostrel::Common::Core::OstrelCommonException;
using framework_testing::FrameworkTest;
using framework_testing::MessageOf;

struct PresetCase {
    const char* what;
    host::PlatformId platform;
    bool authoringTool;
    bool withEditorPreset;
    bool withAndroidEntry;
    int frameRate;
    host::LogLine line;
};

void PrintTo(const PresetCase& c, std::ostream* os) { *os << c.what; }

class StartupConfiguratorTest : public FrameworkTest, public ::testing::WithParamInterface<PresetCase> {
protected:
    // Static because it runs while the base class is still waiting for its constructor argument.
    // GetParam is static as well, so it can be used that early.
    static host::HostOptions Options(const PresetCase& c) {
        host::HostOptions options = framework_testing::QuietOptions();
        options.platform = c.platform;
        options.authoringTool = c.authoringTool;
        return options;
    }
    StartupConfiguratorTest() : FrameworkTest(Options(GetParam())) {}
};

TEST_P(StartupConfiguratorTest, ChoosesThePresetAndAppliesItsFrameRate) {
    const PresetCase& c = GetParam();
    // The three rates differ, so the resulting rate alone identifies the preset that was applied.
    auto& editor = AddAsset<StartupConfigurationPreset>("Presets/Editor", 120);
    auto& fallback = AddAsset<StartupConfigurationPreset>("Presets/Fallback", 30);
    auto& android = AddAsset<StartupConfigurationPreset>("Presets/Android", 60);
    StartupConfigurator::PlatformPresets platforms;
    // Without this entry the Android preset is still an asset, but the configurator has no
    // reference to it.
    if (c.withAndroidEntry) platforms[host::PlatformId::Android] = &android;
    auto& configurator = AddAsset<StartupConfigurator>(
        "Modules/StartupConfigurator", c.withEditorPreset ? host::Ref<StartupConfigurationPreset>(&editor) : nullptr,
        &fallback, platforms);
    Boot({&configurator});
    EXPECT_EQ(Host().Platform().TargetFrameRate(), c.frameRate) << c.what;
    // Compares the whole log, so a second message or a wrong level fails as well. The fallback is
    // reported as a warning, the other two choices as information.
    EXPECT_EQ(Log().Lines(), std::vector<host::LogLine>{c.line}) << c.what;
}

const host::LogLine kFallback{host::LogLevel::Warning, "StartupConfigurator: using fallbackPreset"};
const host::LogLine kEditor{host::LogLevel::Info, "StartupConfigurator: using editorPreset"};
const host::LogLine kAndroid{host::LogLevel::Info, "StartupConfigurator: using platform preset for Android"};

// On LinuxEditor the Android entry does not match, so the tool takes the editor preset at 120, or
// the fallback at 30 when there is none. Outside the tool an editor preset is ignored, which also
// gives 30.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupConfiguratorTest,
    ::testing::Values(
        PresetCase{"platform entry", host::PlatformId::Android, false, true, true, 60, kAndroid},
        PresetCase{"platform entry wins in the authoring tool", host::PlatformId::Android, true, true, true, 60,
                   kAndroid},
        PresetCase{"authoring tool, no entry", host::PlatformId::LinuxEditor, true, true, true, 120, kEditor},
        PresetCase{"authoring tool without editor preset", host::PlatformId::LinuxEditor, true, false, true, 30,
                   kFallback},
        PresetCase{"no entries outside the tool, editor preset set", host::PlatformId::LinuxPlayer, false, true,
                   false, 30, kFallback}));

class StartupConfiguratorErrorTest : public FrameworkTest {};

TEST_F(StartupConfiguratorErrorTest, AMissingChosenPresetIsAnAuthoringError) {
    // Built without arguments, so whichever preset is chosen, there is none to apply.
    auto& configurator = AddAsset<StartupConfigurator>("Modules/StartupConfigurator");
    EXPECT_EQ(MessageOf<OstrelCommonException>([&] { Boot({&configurator}); }),
              "StartupConfigurator: the chosen preset is missing! Assign a StartupConfigurationPreset to "
              "fallbackPreset and to every entry of platformPresets.");
    // The failure comes before a rate is applied, so the platform still has its unset value of -1.
    EXPECT_EQ(Host().Platform().TargetFrameRate(), -1);
}

TEST(StartupConfiguratorConstants, NamesForTheAuthoringMenu) {
    EXPECT_EQ(StartupConfigurator::TypeName, "StartupConfigurator");
    EXPECT_EQ(StartupConfigurator::MenuName, "Lumfield/StartupConfigurator");
    EXPECT_EQ(StartupConfigurationPreset::TypeName, "StartupConfigurationPreset");
    EXPECT_EQ(StartupConfigurationPreset::MenuName, "Lumfield/StartupConfigurationPreset");
}

}  // namespace
