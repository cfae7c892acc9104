#pragma once

#include <filesystem>

#include "host/host.h"
#include "host/host_types.h"

// A program's include path holds exactly the layers it links (see
// cmake/Layers.cmake), so these tell which layers' kinds its hosts get.
#if __has_include("framework/framework_types.h")
#include "framework/framework_types.h"
#define NC_TEST_LINKS_FRAMEWORK 1
#endif
#if __has_include("game/game_types.h")
#include "game/game_types.h"
#define NC_TEST_LINKS_GAME 1
#endif

namespace testing_support {

// The registration functions of every layer this program links, in layer
// order: a host made with them can read assets naming any of their kinds.
inline std::vector<host::TypeRegistration> LinkedLayerTypes() {
    std::vector<host::TypeRegistration> layers{host::RegisterHostTypes};
#ifdef NC_TEST_LINKS_FRAMEWORK
    layers.push_back(Lumfield::Ostrel::Common::RegisterFrameworkTypes);
#endif
#ifdef NC_TEST_LINKS_GAME
    layers.push_back(NumberCubes::RegisterGameTypes);
#endif
    return layers;
}

// Options for a host that keeps the console quiet, with a fixed seed and the
// kinds of every layer the program links.
inline host::HostOptions QuietOptions(std::filesystem::path preferences = {}) {
    host::HostOptions options;
    options.registerTypes = LinkedLayerTypes();
    options.consoleLog = false;
    options.randomSeed = 1234u;
    options.preferencesFile = std::move(preferences);
    return options;
}

}  // namespace testing_support
