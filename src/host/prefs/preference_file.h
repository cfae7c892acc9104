#pragma once

// File operations of the preference store, each safe against what may lie at
// the path instead of the file: a folder, a FIFO, a device, a link planted
// where a new file is made, a file too large to be one of ours.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace host::detail {

// Closes a descriptor however the scope is left.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    void Reset(int fd);
    // Closes now; the error of close(), or 0.
    int Close();

private:
    int fd_;
};

// "it is a folder, not a file", "it is a FIFO, not a regular file"...: what
// a file of this st_mode is, for a message.
std::string WhatItIs(unsigned mode);

// strerror's text for an errno value.
std::string ErrnoText(int error);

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
};

// Whether a link at the path is followed to what it leads to, or refused as
// not being a regular file.
enum class Links { Follow, Refuse };

// Reads a regular file of at most `limit` bytes. The path is checked before
// it is opened, and opened without blocking, so a FIFO or device there
// neither hangs nor floods the reader.
PreferenceFileRead ReadRegularFile(const std::filesystem::path& file, std::size_t limit, Links links = Links::Follow);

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

// The path a chain of symbolic links at `file` ends at (relative links are
// taken from their own folder); `file` itself when it is no link, and when
// the chain is too long to be anything but a loop (opening it then fails).
std::filesystem::path FollowLinks(const std::filesystem::path& file);

// Makes a rename in `folder` durable.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace host::detail
