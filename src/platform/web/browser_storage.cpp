#include "platform/web/browser_storage.h"

#include <sys/stat.h>

#include <utility>

#include <emscripten.h>

#include "host/log/log.h"

namespace platform::web {

namespace {

// storage.js runs one sync at a time (the file system refuses two at once)
// and makes a request that comes while one runs once more after it.
EM_JS(void, nc_storage_sync, (), {
    if (typeof Module.ncStorageSync === 'function') Module.ncStorageSync();
});

// True once the start-up read or a sync failed (storage.js keeps why).
EM_JS(int, nc_storage_failed, (), { return Module.ncStorageProblem ? 1 : 0; });

}  // namespace

BrowserStorage::BrowserStorage(host::Log& log, std::filesystem::path file) : log_(log), file_(std::move(file)) {
    synced_ = Read();
    CheckRefusal();
}

void BrowserStorage::CheckRefusal() {
    if (warned_ || !nc_storage_failed()) return;
    warned_ = true;
    const std::string reason = emscripten_run_script_string("String(Module.ncStorageProblem)");
    log_.Warning("BrowserStorage: this browser does not keep the game's files (" + reason +
                 "); progress is kept for this visit only");
}

BrowserStorage::Stamp BrowserStorage::Read() const {
    struct stat info {};
    if (::stat(file_.c_str(), &info) != 0) return {};
    return {static_cast<std::uint64_t>(info.st_ino), static_cast<std::int64_t>(info.st_mtime),
            static_cast<std::int64_t>(info.st_size)};
}

void BrowserStorage::AfterFrame() {
    CheckRefusal();
    // The store replaces the file whole (a new file renamed over the old),
    // so a commit always shows as a new inode.
    const Stamp now = Read();
    if (now == synced_) return;
    synced_ = now;
    nc_storage_sync();
}

void BrowserStorage::Sync() {
    synced_ = Read();
    nc_storage_sync();
}

}  // namespace platform::web
