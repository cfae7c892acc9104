#include "sync_counter.h"

#include <atomic>

#include <sys/syscall.h>
#include <unistd.h>

namespace {
std::atomic<std::size_t> g_syncs{0};  // preference writes sync off the main thread
thread_local std::size_t t_syncs = 0;
}  // namespace

namespace bench_support {
std::size_t SyncCount() { return g_syncs.load(); }
std::size_t SyncCountOnThisThread() { return t_syncs; }
}  // namespace bench_support

// The program's definitions come before the C library's for every caller,
// shared libraries included; each makes the system call itself.
extern "C" int fsync(int fd) {
    ++g_syncs;
    ++t_syncs;
    return static_cast<int>(syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd) {
    ++g_syncs;
    ++t_syncs;
    return static_cast<int>(syscall(SYS_fdatasync, fd));
}
