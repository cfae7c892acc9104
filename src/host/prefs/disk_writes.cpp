/*
 * Passes writes, truncations, removals and renames to the system and, while g_freeSpace holds a
 * number, keeps that number in step with the bytes used or given back. Each call holds one mutex
 * from measuring the file to adjusting the number, so two threads cannot spend the same space.
 */
#include "host/prefs/disk_writes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace host::detail {

namespace {

// The simulated space: set by a test, taken and given back by the writer
// thread's calls, hence the lock.
std::mutex g_spaceMutex;
std::optional<std::uint64_t> g_freeSpace;

// Anything but a regular file counts as 0, so removing or replacing a link or a device gives
// nothing back.
std::uint64_t SizeOf(const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

}  // namespace

ssize_t WriteAt(int fd, const void* data, std::size_t size, off_t at) {
    std::lock_guard lock(g_spaceMutex);
    if (!g_freeSpace) return ::pwrite(fd, data, size, at);
    struct stat info {};
    if (::fstat(fd, &info) != 0) return -1;
    const std::uint64_t length = SizeOf(info);
    const std::uint64_t end = static_cast<std::uint64_t>(at) + size;
    const std::uint64_t fits = length + *g_freeSpace;  // the end this file may reach
    std::size_t allowed = size;
    if (end > fits) {
        // With a 100-byte file and 50 free, 80 bytes at offset 100 would end at 180 but fits is
        // 150, so 50 are written and a short count is returned. The next call, at 150, is allowed
        // nothing and gets ENOSPC.
        allowed = fits > static_cast<std::uint64_t>(at) ? static_cast<std::size_t>(fits - static_cast<std::uint64_t>(at)) : 0;
        if (allowed == 0) {
            errno = ENOSPC;
            return -1;
        }
    }
    const ssize_t written = ::pwrite(fd, data, allowed, at);
    if (written > 0) {
        const std::uint64_t reached = static_cast<std::uint64_t>(at) + static_cast<std::uint64_t>(written);
        // Only growth is charged: 30 bytes at offset 90 of a 100-byte file reach 120 and cost 20.
        if (reached > length) *g_freeSpace -= std::min(*g_freeSpace, reached - length);
    }
    return written;
}

int TruncateFile(int fd, off_t length) {
    std::lock_guard lock(g_spaceMutex);
    struct stat info {};
    // The old size has to be read before the cut, which destroys it.
    const bool known = g_freeSpace && ::fstat(fd, &info) == 0;
    const int result = ::ftruncate(fd, length);
    if (result == 0 && known && SizeOf(info) > static_cast<std::uint64_t>(length))
        *g_freeSpace += SizeOf(info) - static_cast<std::uint64_t>(length);
    return result;
}

int RemoveFile(const std::filesystem::path& file) {
    std::lock_guard lock(g_spaceMutex);
    struct stat info {};
    // While another hard link remains, the bytes stay on the disk, so only removing the last name
    // frees them.
    const bool known = g_freeSpace && ::lstat(file.c_str(), &info) == 0 && info.st_nlink == 1;
    const int result = ::unlink(file.c_str());
    if (result == 0 && known) *g_freeSpace += SizeOf(info);
    return result;
}

int RenameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::lock_guard lock(g_spaceMutex);
    struct stat replaced {};
    const bool known = g_freeSpace && ::lstat(to.c_str(), &replaced) == 0 && replaced.st_nlink == 1;
    const int result = ::rename(from.c_str(), to.c_str());
    if (result == 0 && known) *g_freeSpace += SizeOf(replaced);
    return result;
}

void SetFreeSpaceForTesting(std::optional<std::uint64_t> bytes) {
    std::lock_guard lock(g_spaceMutex);
    g_freeSpace = bytes;
}

std::optional<std::uint64_t> FreeSpaceForTesting() {
    std::lock_guard lock(g_spaceMutex);
    return g_freeSpace;
}

}  // namespace host::detail
