/*
 * Picks one start-up preset and requests its frame rate from the host during the module's first
 * pass. Choosing only selects and logs; applying is where a missing preset is rejected. The type
 * descriptions for the configurator and its preset are here as well, with the rule for valid frame
 * rates.
 */
#include "framework/core/startup_configurator.h"

#include <fmt/format.h>

#include "framework/core/ostrel_exception.h"
#include "host/assets/describe.h"
#include "host/host.h"

namespace Lumfield::Ostrel::Common::Configuration {

void StartupConfigurator::Init() { ApplyPreset(ChoosePreset()); }

host::Ref<StartupConfigurationPreset> StartupConfigurator::ChoosePreset() const {
    host::Host& host = GetHost();
    const host::PlatformId platform = host.Platform().Id();
    // A platform entry wins even inside the authoring tool. An entry that exists but holds no
    // preset is still returned, so it ends in ApplyPreset's exception and does not fall through to
    // fallbackPreset.
    if (const auto it = platformPresets.find(platform); it != platformPresets.end()) {
        host.Log().Info(fmt::format("{}: using platform preset for {}", TypeName, host::PlatformName(platform)));
        return it->second;
    }
    // An unassigned editorPreset is skipped here, so the authoring tool then uses fallbackPreset.
    if (host.Platform().IsAuthoringTool() && editorPreset) {
        host.Log().Info(fmt::format("{}: using editorPreset", TypeName));
        return editorPreset;
    }
    host.Log().Warning(fmt::format("{}: using fallbackPreset", TypeName));
    return fallbackPreset;
}

void StartupConfigurator::ApplyPreset(const host::Ref<StartupConfigurationPreset>& config) const {
    // Must precede the dereference below: ChoosePreset can return an empty reference from
    // platformPresets or fallbackPreset.
    if (!config)
        throw Core::OstrelCommonException(fmt::format(
            "{}: the chosen preset is missing! Assign a StartupConfigurationPreset to fallbackPreset and to every "
            "entry of platformPresets.",
            TypeName));
    GetHost().Platform().SetTargetFrameRate(config->TargetFrameRate());
}

const host::TypeDescription& StartupConfigurator::Describe() {
    static const host::TypeDescription type =
        host::DescribeType<StartupConfigurator>("StartupConfigurator")
            .Field("editorPreset", &StartupConfigurator::editorPreset)
            .Field("fallbackPreset", &StartupConfigurator::fallbackPreset)
            .Field("platformPresets", &StartupConfigurator::platformPresets)
            .Build();
    return type;
}

namespace {
// -1 leaves the frame rate to the platform; other values below 1 make no sense.
std::string FrameRateRule(int framesPerSecond) {
    // Empty text means the value passes: 60 and -1 give none, while 0 and -2 give the message.
    if (framesPerSecond >= 1 || framesPerSecond == -1) return {};
    return fmt::format("must be 1 or more frames per second, or -1 for the platform's default, got {}",
                       framesPerSecond);
}
}  // namespace

const host::TypeDescription& StartupConfigurationPreset::Describe() {
    // Built once, on the first call. The rule is tied to this field description; the preset's
    // constructor stores its argument unchecked.
    static const host::TypeDescription type = host::DescribeType<StartupConfigurationPreset>("StartupConfigurationPreset")
                                                  .Field("TargetFrameRate", &StartupConfigurationPreset::targetFrameRate_,
                                                         FrameRateRule)
                                                  .Build();
    return type;
}

}  // namespace Lumfield::Ostrel::Common::Configuration
