#pragma once

#include <map>
#include <string_view>

#include "framework/core/singleton_module.h"
#include "framework/core/startup_configuration_preset.h"
#include "host/core/ref.h"
#include "host/system/platform.h"

namespace Lumfield::Ostrel::Common::Configuration {

// Picks the start-up preset for the running platform in the first start-up
// pass and applies its target frame rate.
class StartupConfigurator : public ModuleManagement::SingletonModule<StartupConfigurator> {
public:
    static const host::TypeDescription& Describe();
    static constexpr std::string_view TypeName = "StartupConfigurator";
    static constexpr std::string_view MenuName = "Lumfield/StartupConfigurator";

    using PlatformPresets = std::map<host::PlatformId, host::Ref<StartupConfigurationPreset>>;

    StartupConfigurator() = default;
    StartupConfigurator(host::Ref<StartupConfigurationPreset> editorPreset,
                        host::Ref<StartupConfigurationPreset> fallbackPreset, PlatformPresets platformPresets)
        : editorPreset(std::move(editorPreset)),
          fallbackPreset(std::move(fallbackPreset)),
          platformPresets(std::move(platformPresets)) {}

protected:
    void Init() override;

private:
    // First match wins: the running platform's entry, then (inside the
    // authoring tool) the editor preset, then the fallback preset.
    host::Ref<StartupConfigurationPreset> ChoosePreset() const;
    void ApplyPreset(const host::Ref<StartupConfigurationPreset>& config) const;

    host::Ref<StartupConfigurationPreset> editorPreset;
    host::Ref<StartupConfigurationPreset> fallbackPreset;
    PlatformPresets platformPresets;
};

}  // namespace Lumfield::Ostrel::Common::Configuration
