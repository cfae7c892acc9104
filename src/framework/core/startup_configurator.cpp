#include "framework/core/startup_configurator.h"

#include <fmt/format.h>

#include "framework/core/ostrel_exception.h"
#include "host/assets/describe.h"
#include "host/host.h"

namespace Lumfield::Ostrel::Common::Configuration {

void StartupConfigurator::Init() { ApplyPreset(ChoosePreset()); }

host::Ref<StartupConfigurationPreset> StartupConfigurator::ChoosePreset() const {
    host::Host& host = host::Host::Current();
    const host::PlatformId platform = host.GetPlatform().Id();
    if (const auto it = platformPresets.find(platform); it != platformPresets.end()) {
        host.GetLog().Info(fmt::format("{}: using platform preset for {}", TypeName, host::PlatformName(platform)));
        return it->second;
    }
    if (host.GetPlatform().IsAuthoringTool() && editorPreset) {
        host.GetLog().Info(fmt::format("{}: using editorPreset", TypeName));
        return editorPreset;
    }
    host.GetLog().Warning(fmt::format("{}: using fallbackPreset", TypeName));
    return fallbackPreset;
}

void StartupConfigurator::ApplyPreset(const host::Ref<StartupConfigurationPreset>& config) const {
    if (!config)
        throw Core::OstrelCommonException(fmt::format(
            "{}: the chosen preset is missing! Assign a StartupConfigurationPreset to fallbackPreset and to every "
            "entry of platformPresets.",
            TypeName));
    host::Host::Current().GetPlatform().SetTargetFrameRate(config->TargetFrameRate());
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

const host::TypeDescription& StartupConfigurationPreset::Describe() {
    static const host::TypeDescription type = host::DescribeType<StartupConfigurationPreset>("StartupConfigurationPreset")
                                                  .Field("TargetFrameRate", &StartupConfigurationPreset::targetFrameRate_)
                                                  .Build();
    return type;
}

}  // namespace Lumfield::Ostrel::Common::Configuration
