#pragma once

// The file-system calls through which the preference store changes the disk.
// Each is the system call it names. Tests may give the store's writes a
// small disk to fill (SetFreeSpaceForTesting): every byte a write adds to a
// file then takes from that space, and a write that does not fit writes what
// fits and fails with ENOSPC, as a full disk does; cutting, removing or
// replacing a file gives its bytes back.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace host::detail {

// pwrite(2).
ssize_t WriteAt(int fd, const void* data, std::size_t size, off_t at);
// ftruncate(2); 0 or -1 with errno.
int TruncateFile(int fd, off_t length);
// unlink(2).
int RemoveFile(const std::filesystem::path& file);
// rename(2).
int RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Bytes the store's files may still grow by; none: as much as the disk has.
void SetFreeSpaceForTesting(std::optional<std::uint64_t> bytes);
std::optional<std::uint64_t> FreeSpaceForTesting();

}  // namespace host::detail
