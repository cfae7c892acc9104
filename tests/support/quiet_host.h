#pragma once

#include <filesystem>

#include "host/host.h"

namespace testing_support {

// Options for a host that keeps the console quiet, with a fixed seed.
inline host::HostOptions QuietOptions(std::filesystem::path preferences = {}) {
    host::HostOptions options;
    options.consoleLog = false;
    options.randomSeed = 1234u;
    options.preferencesFile = std::move(preferences);
    return options;
}

}  // namespace testing_support
