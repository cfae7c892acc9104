/*
 * Reads a whole regular file into memory under a size limit, and supplies the steps for putting a
 * new file on disk: creating and syncing it, finding free names, resolving links and syncing the
 * folder. Reading reports trouble through a status and a text, while WriteNewFile throws.
 * FileDescriptor owns each opened descriptor, so early returns and exceptions close it.
 */
#include "host/prefs/preference_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fmt/format.h>

#include "host/prefs/disk_writes.h"

namespace host::detail {

namespace fs = std::filesystem;

std::string ErrnoText(int error) { return std::strerror(error); }

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

void FileDescriptor::Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

// The descriptor is given up even when close fails, so the destructor cannot close the same number
// again after it has been reused.
int FileDescriptor::Close() {
    if (fd_ < 0) return 0;
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
}

std::string WhatItIs(unsigned mode) {
    if (S_ISLNK(mode)) return "it is a link, not a regular file";
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    if (S_ISFIFO(mode)) return "it is a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    return "it is not a regular file";
}

// A missing file returns the result with its default status and no problem text. The file type is
// checked by path before opening and again on the open descriptor, because the path may lead to
// something else by then.
PreferenceFileRead ReadRegularFile(const fs::path& file, std::size_t limit, Links links) {
    using Status = PreferenceFileRead::Status;
    PreferenceFileRead result;
    // Text read so far is dropped, so a failure never carries part of a file.
    const auto fail = [&](Status status, std::string problem) {
        result.status = status;
        result.problem = std::move(problem);
        result.text.clear();
        return result;
    };

    // Followed links (the file may be a link into the user's dot files) must
    // lead to a regular file before it is opened.
    const bool follow = links == Links::Follow;
    struct stat info {};
    if ((follow ? ::stat(file.c_str(), &info) : ::lstat(file.c_str(), &info)) != 0) {
        if (errno == ENOENT) return result;  // a fresh install (or a dangling link)
        return fail(Status::Unreadable, ErrnoText(errno));
    }
    if (!S_ISREG(info.st_mode)) return fail(Status::NotRegular, WhatItIs(info.st_mode));

    // Non-blocking: should a FIFO be swapped in after the check, opening it
    // does not wait for a writer.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW)));
    if (fd.Get() < 0) {
        if (errno == ENOENT) return result;
        // When links are not followed, one put in place after the lstat makes open fail with
        // ELOOP.
        if (errno == ELOOP) return fail(Status::NotRegular, "it is a link, not a regular file");
        return fail(Status::Unreadable, ErrnoText(errno));
    }
    if (::fstat(fd.Get(), &info) != 0) return fail(Status::Unreadable, ErrnoText(errno));
    if (!S_ISREG(info.st_mode)) return fail(Status::NotRegular, WhatItIs(info.st_mode));
    const std::string tooLarge = fmt::format("it is larger than {} bytes", limit);
    if (static_cast<std::uintmax_t>(info.st_size) > limit) return fail(Status::TooLarge, tooLarge);

    // The size may change while it is read: never read more than limit + 1.
    result.text.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t total = 0;
    for (;;) {
        // The buffer starts one byte larger than the file, so an unchanged file reaches its end
        // without growing it. If 11 bytes fill the buffer of a 10-byte file and the limit is 1000,
        // it grows to 1001; filling that too proves the file too large. Growing before the read
        // matters, since a read of zero bytes would look like the end.
        if (total == result.text.size()) {
            if (total > limit) return fail(Status::TooLarge, tooLarge);
            result.text.resize(std::min(limit + 1, std::max<std::size_t>(total * 2, 4096)));
        }
        const ssize_t n = ::read(fd.Get(), result.text.data() + total, result.text.size() - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(Status::Unreadable, ErrnoText(errno));
        }
        if (n == 0) break;
        total += static_cast<std::size_t>(n);
    }
    if (total > limit) return fail(Status::TooLarge, tooLarge);
    result.text.resize(total);
    result.status = Status::Read;
    return result;
}

void WriteNewFile(const fs::path& file, std::string_view text) {
    // O_EXCL refuses a name that exists, even a dangling link, so the removal on failure concerns
    // a file created here.
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.Get() < 0) throw std::runtime_error(fmt::format("cannot create {}: {}", file.string(), ErrnoText(errno)));
    // The error is passed by value because closing and removing may overwrite errno before the
    // message is made.
    const auto failWith = [&](std::string_view step, int error) {
        fd.Close();
        RemoveFile(file);
        throw std::runtime_error(fmt::format("cannot {} {}: {}", step, file.string(), ErrnoText(error)));
    };
    std::size_t written = 0;
    while (written < text.size()) {
        // A write may take fewer bytes than asked: after 4 of 10, the next round writes 6 at
        // offset 4.
        const ssize_t n = WriteAt(fd.Get(), text.data() + written, text.size() - written, static_cast<off_t>(written));
        if (n < 0) {
            if (errno == EINTR) continue;
            failWith("write", errno);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.Get()) != 0) failWith("sync", errno);
    // Some file systems report a failed write only on close, so this result counts too.
    if (const int error = fd.Close(); error != 0) failWith("write", error);
}

void RemoveLeftover(const fs::path& file) {
    struct stat info {};
    // lstat looks at a link itself, so a dangling one is removed as well; folders are left alone.
    if (::lstat(file.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return;
    RemoveFile(file);
}

fs::path FreeSiblingName(const fs::path& file, std::string_view suffix) {
    fs::path candidate = file;
    candidate += std::string(suffix);
    std::error_code error;
    // For "p" and ".old" this tries p.old, p.old-1, p.old-2. A dangling link counts as taken, and
    // the name found is not reserved.
    for (int n = 1; fs::exists(fs::symlink_status(candidate, error)); ++n) {
        candidate = file;
        candidate += fmt::format("{}-{}", suffix, n);
    }
    return candidate;
}

// Returns the first path in the chain that is not a link, whether or not it exists; an unreadable
// link or too long a chain gives back the original path.
fs::path FollowLinks(const fs::path& file) {
    constexpr int kMostLinks = 40;  // as the kernel allows
    fs::path at = file;
    for (int hops = 0; hops < kMostLinks; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(at, ec))) return at;
        const fs::path target = fs::read_symlink(at, ec);
        if (ec) return file;
        // A relative target counts from the link's own folder: /a/p pointing to b/q becomes
        // /a/b/q.
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return file;
}

void SyncFolder(const fs::path& folder) {
    // The parent path of a bare file name is empty, which open would reject, so the current folder
    // is used.
    FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() < 0) return;  // Nothing more we can do; the rename itself has happened.
    ::fsync(fd.Get());
}

}  // namespace host::detail
