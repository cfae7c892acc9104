#pragma once

// File operations of the preference store, each safe against what may lie at
// the path instead of the file: a folder, a FIFO, a device, a link planted
// where a new file is made, a file too large to be one of ours.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace host::detail {

struct PreferenceFileRead {
    enum class Status {
        Missing,     // nothing at the path
        Read,        // `text` holds the whole file
        NotRegular,  // a folder, FIFO, device or socket: never opened for reading
        TooLarge,    // larger than the limit; at most limit + 1 bytes were read
        Unreadable,  // it cannot be opened or read (permissions, I/O errors)
    };
    Status status = Status::Missing;
    std::string text;
    std::string problem;  // why, for NotRegular, TooLarge and Unreadable
    // Which file was read (Read): a rewrite makes a new one, so the journal
    // names the file it follows by these.
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// Reads a regular file of at most `limit` bytes. The path is checked before
// it is opened, and opened without blocking, so a FIFO or device there
// neither hangs nor floods the reader.
PreferenceFileRead ReadRegularFile(const std::filesystem::path& file, std::size_t limit);

// Creates `file` with `text`, synced to the disk. Fails when anything exists
// at the path (a link is neither followed nor replaced). Throws
// std::runtime_error; a file it created is removed again on failure.
void WriteNewFile(const std::filesystem::path& file, std::string_view text);

// Removes what a killed or failed write left at `file` (a file, or a link,
// which is removed itself and never followed); a folder is left alone.
void RemoveLeftover(const std::filesystem::path& file);

// "<file><suffix>", or "<file><suffix>-1", "-2"... : the first name that
// nothing (not even a dangling link) uses.
std::filesystem::path FreeSiblingName(const std::filesystem::path& file, std::string_view suffix);

// Makes a rename in `folder` durable.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace host::detail
