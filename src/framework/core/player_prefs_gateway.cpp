/*
 * Hands out the shared progress entries, which live together in one struct held by the current
 * host's per-run storage. Each accessor looks that struct up again on every call, so after a host
 * change it reaches the new host's entries.
 */
#include "framework/core/player_prefs_gateway.h"

#include <string>

#include "framework/core/constants.h"
#include "host/host.h"

namespace Lumfield::Ostrel::Common::Core {

namespace {

using PlayerPrefsUtils::PlayerPrefsEntryBool;
using PlayerPrefsUtils::PlayerPrefsEntryInt;

struct LevelManagementEntries {
    // No default is given, so a missing key reads as 0, which is also the index of the first
    // level. Only HasValue() tells "nothing completed yet" from "level 0 completed".
    PlayerPrefsEntryInt lastSuccessfulLevelIndex{std::string(Constants::PlayerPrefsKeys::LastSuccessfulLevelIndex)};
    PlayerPrefsEntryBool didCompleteAtLeastOnce{std::string(Constants::PlayerPrefsKeys::DidCompleteAtLeastOnce)};
    PlayerPrefsEntryInt lastSuccessfulVirtualLevelIndex{
        std::string(Constants::PlayerPrefsKeys::LastSuccessfulVirtualLevelIndex)};
};

// Kept by the running host, with the listeners given to them, for its run.
LevelManagementEntries& Entries() { return host::Host::Current().PerRun().Get<LevelManagementEntries>(); }

}  // namespace

PlayerPrefsUtils::PlayerPrefsEntryInt& PlayerPrefsGateway::LevelManagement::LastSuccessfulLevelIndex() {
    return Entries().lastSuccessfulLevelIndex;
}

PlayerPrefsUtils::PlayerPrefsEntryBool& PlayerPrefsGateway::LevelManagement::DidCompleteAtLeastOnce() {
    return Entries().didCompleteAtLeastOnce;
}

PlayerPrefsUtils::PlayerPrefsEntryInt& PlayerPrefsGateway::LevelManagement::LastSuccessfulVirtualLevelIndex() {
    return Entries().lastSuccessfulVirtualLevelIndex;
}

}  // namespace Lumfield::Ostrel::Common::Core
