#include "host/prefs/preference_journal_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

namespace host::detail {

namespace {

// The step the journal grows by. A commit of a few keys takes a few hundred
// bytes, so a step lasts hundreds of commits.
constexpr std::size_t kGrowthStep = std::size_t{64} << 10;

void WriteAll(int fd, const char* data, std::size_t size, std::size_t at, const std::filesystem::path& path) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(at));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(fmt::format("cannot write {}: {}", path.string(), ErrnoText(errno)));
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        at += static_cast<std::size_t>(n);
    }
}

}  // namespace

JournalFile::JournalFile(std::filesystem::path path, std::size_t validBytes)
    : path_(std::move(path)), end_(validBytes) {}

void JournalFile::Open() {
    const std::filesystem::path folder = path_.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);
    // Opened without following a link and without blocking, then checked to
    // be a regular file; created exclusively when absent.
    constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    bool created = false;
    fd_.Reset(::open(path_.c_str(), kFlags));
    if (fd_.Get() < 0 && errno == ENOENT) {
        fd_.Reset(::open(path_.c_str(), kFlags | O_CREAT | O_EXCL, 0600));
        created = true;
    }
    if (fd_.Get() < 0) {
        const int error = errno;
        throw std::runtime_error(fmt::format("cannot open {}: {}", path_.string(),
                                             error == ELOOP ? "it is a link, not a regular file" : ErrnoText(error)));
    }
    struct stat info {};
    const auto fail = [&](const std::string& why) {
        fd_.Close();
        throw std::runtime_error(fmt::format("cannot open {}: {}", path_.string(), why));
    };
    if (::fstat(fd_.Get(), &info) != 0) fail(ErrnoText(errno));
    if (!S_ISREG(info.st_mode)) fail(WhatItIs(info.st_mode));
    const auto size = static_cast<std::size_t>(info.st_size);
    if (size < end_) fail("it is shorter than its records were at start-up");
    if (size > end_) {
        // A torn or unusable record after the valid ones: appends go in its place.
        if (::ftruncate(fd_.Get(), static_cast<off_t>(end_)) != 0 || ::fsync(fd_.Get()) != 0)
            fail("cannot cut off its unusable end: " + ErrnoText(errno));
    }
    allocated_ = end_;
    // A new file's name must be durable before any record in it counts.
    if (created) SyncFolder(folder);
}

void JournalFile::Append(std::string_view record, const std::function<void()>& written) {
    if (fd_.Get() < 0) Open();
    const std::size_t start = end_;
    const std::size_t grownTo = start + record.size() > allocated_
                                    ? (start + record.size() + kGrowthStep - 1) / kGrowthStep * kGrowthStep
                                    : allocated_;
    try {
        if (grownTo > allocated_) {
            // One write of the record and the zeros of the new step.
            std::string step(grownTo - start, '\0');
            step.replace(0, record.size(), record);
            WriteAll(fd_.Get(), step.data(), step.size(), start, path_);
            allocated_ = grownTo;
        } else {
            WriteAll(fd_.Get(), record.data(), record.size(), start, path_);
        }
        if (written) written();
        if (::fdatasync(fd_.Get()) != 0)
            throw std::runtime_error(fmt::format("cannot sync {}: {}", path_.string(), ErrnoText(errno)));
    } catch (...) {
        // Best effort: a record whose commit reports failure should not
        // appear at the next start. Zeros keep the file's length.
        const std::string zeros(std::min(record.size(), allocated_ - start), '\0');
        if (!zeros.empty() && ::pwrite(fd_.Get(), zeros.data(), zeros.size(), static_cast<off_t>(start)) >= 0)
            ::fdatasync(fd_.Get());
        throw;
    }
    end_ = start + record.size();
}

void JournalFile::Clear() {
    end_ = 0;  // every record is in the preference file now
    if (fd_.Get() < 0) {
        struct stat info {};
        if (::lstat(path_.c_str(), &info) != 0 && errno == ENOENT) return;  // nothing to empty
        Open();  // which cuts the file to end_
        return;
    }
    if (::ftruncate(fd_.Get(), 0) != 0 || ::fsync(fd_.Get()) != 0)
        throw std::runtime_error(fmt::format("cannot empty {}: {}", path_.string(), ErrnoText(errno)));
    allocated_ = 0;
}

}  // namespace host::detail
