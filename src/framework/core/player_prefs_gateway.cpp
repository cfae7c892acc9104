/*
 * Owns the three shared progress entries and hands out references to them. All accessors go
 * through Entries(), which creates the entries on first use and at that moment registers a reset
 * for their listeners.
 */
#include "framework/core/player_prefs_gateway.h"

#include <string>

#include "framework/core/constants.h"
#include "framework/core/static_state.h"

namespace Lumfield::Ostrel::Common::Core {

namespace {

using PlayerPrefsUtils::PlayerPrefsEntryBool;
using PlayerPrefsUtils::PlayerPrefsEntryInt;

struct LevelManagementEntries {
    // No defaults are given, so missing keys read as 0 and false. A stored index of 0 therefore
    // looks like a missing one through Value(); HasValue() tells them apart.
    PlayerPrefsEntryInt lastSuccessfulLevelIndex{std::string(Constants::PlayerPrefsKeys::LastSuccessfulLevelIndex)};
    PlayerPrefsEntryBool didCompleteAtLeastOnce{std::string(Constants::PlayerPrefsKeys::DidCompleteAtLeastOnce)};
    PlayerPrefsEntryInt lastSuccessfulVirtualLevelIndex{
        std::string(Constants::PlayerPrefsKeys::LastSuccessfulVirtualLevelIndex)};
};

// Declared ahead because ResetListeners and Entries refer to each other.
LevelManagementEntries& Entries();

// Drops the subscribers only: the entry objects and the stored progress stay, so references handed
// out earlier remain valid.
void ResetListeners() {
    auto& entries = Entries();
    entries.lastSuccessfulLevelIndex.OnValueSet = nullptr;
    entries.didCompleteAtLeastOnce.OnValueSet = nullptr;
    entries.lastSuccessfulVirtualLevelIndex.OnValueSet = nullptr;
}

LevelManagementEntries& Entries() {
    static LevelManagementEntries entries = [] {
        // Running inside the static's initializer ties the registration to the first touch.
        // ResetListeners must not be called from here, as it would enter Entries() again before
        // the static is ready.
        RegisterStaticStateReset(&ResetListeners);
        return LevelManagementEntries{};
    }();
    return entries;
}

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
