#pragma once

#include "framework/core/player_prefs_entry.h"

namespace Lumfield::Ostrel::Common::Core {

// The framework's persisted progress: three shared entries, created
// together on first touch and kept for the running host's run.
struct PlayerPrefsGateway {
    struct LevelManagement {
        // Zero-based database index of the last level completed with success.
        static PlayerPrefsUtils::PlayerPrefsEntryInt& LastSuccessfulLevelIndex();
        // True once the last level of the database has been completed with success.
        static PlayerPrefsUtils::PlayerPrefsEntryBool& DidCompleteAtLeastOnce();
        // The virtual level index (count of levels played) at the last success.
        static PlayerPrefsUtils::PlayerPrefsEntryInt& LastSuccessfulVirtualLevelIndex();
    };
};

}  // namespace Lumfield::Ostrel::Common::Core
