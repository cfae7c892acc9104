#pragma once

#include <string_view>

#include "host/assets/asset.h"

namespace host {
class TypeDescription;
}

namespace Lumfield::Ostrel::Common::Configuration {

// Start-up settings for one platform (a configuration asset, not a module).
class StartupConfigurationPreset : public host::Asset {
public:
    static const host::TypeDescription& Describe();
    static constexpr std::string_view TypeName = "StartupConfigurationPreset";
    static constexpr std::string_view MenuName = "Lumfield/StartupConfigurationPreset";

    explicit StartupConfigurationPreset(int targetFrameRate = -1) : targetFrameRate_(targetFrameRate) {}

    // Frame rate requested from the host: 1 or more, or -1 to leave it to
    // the platform.
    int TargetFrameRate() const { return targetFrameRate_; }

private:
    int targetFrameRate_;
};

}  // namespace Lumfield::Ostrel::Common::Configuration
