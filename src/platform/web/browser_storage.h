#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace host {
class Log;
}

namespace platform::web {

// The folder whose files outlive the page: emscripten's IndexedDB file
// system, mounted and read back by the page's start-up code before the game
// starts (storage.js). Files written there live in memory until Sync copies
// them to the browser's storage.
inline constexpr const char* kPersistentFolder = "/persistent";

// Keeps one file (the preference file) in the browser's storage: after each
// frame in which it was replaced, and when the page is hidden, the folder is
// synced. When the browser refuses the storage (private mode, full quota, no
// IndexedDB), one warning says so and the game plays on with its progress
// in memory.
class BrowserStorage {
public:
    BrowserStorage(host::Log& log, std::filesystem::path file);

    // After each frame: syncs when the file changed.
    void AfterFrame();
    // Syncs now (the page is being hidden).
    void Sync();

private:
    struct Stamp {
        std::uint64_t inode = 0;
        std::int64_t modified = 0;
        std::int64_t size = -1;
        bool operator==(const Stamp&) const = default;
    };
    Stamp Read() const;
    // Warns, the first time only, once the start-up read or a sync failed.
    void CheckRefusal();

    host::Log& log_;
    std::filesystem::path file_;
    Stamp synced_;
    bool warned_ = false;
};

}  // namespace platform::web
