#include "host/prefs/preference_journal_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "host/prefs/disk_writes.h"

namespace host::detail {

namespace {

// The step the journal grows by. A commit of a few keys takes a few hundred
// bytes, so a step lasts hundreds of commits.
constexpr std::size_t kGrowthStep = std::size_t{64} << 10;

// A write that failed, with its errno: a full disk is told from the rest.
struct WriteError : std::runtime_error {
    WriteError(const std::string& what, int error) : std::runtime_error(what), error(error) {}
    int error;
};

void WriteAll(int fd, const char* data, std::size_t size, std::size_t at, const std::filesystem::path& path) {
    while (size > 0) {
        const ssize_t n = WriteAt(fd, data, size, static_cast<off_t>(at));
        if (n < 0) {
            const int error = errno;
            if (error == EINTR) continue;
            throw WriteError(fmt::format("cannot write {}: {}", path.string(), ErrnoText(error)), error);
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
        if (TruncateFile(fd_.Get(), static_cast<off_t>(end_)) != 0 || ::fsync(fd_.Get()) != 0)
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
        if (grownTo > allocated_ && !GrowWith(record, grownTo)) {
            // No room for a whole step (a nearly full disk): the record alone
            // may still fit, and the file grows by it only.
            WriteAll(fd_.Get(), record.data(), record.size(), start, path_);
            allocated_ = start + record.size();
        } else if (grownTo <= allocated_) {
            WriteAll(fd_.Get(), record.data(), record.size(), start, path_);
        }
        if (written) written();
        if (::fdatasync(fd_.Get()) != 0)
            throw std::runtime_error(fmt::format("cannot sync {}: {}", path_.string(), ErrnoText(errno)));
    } catch (...) {
        // A commit reported as failed must not appear at the next start:
        // the file is cut back to its last whole record, which needs no
        // space, and gives back what a failed step took.
        CutBackTo(start, record.size());
        throw;
    }
    end_ = start + record.size();
}

bool JournalFile::GrowWith(std::string_view record, std::size_t grownTo) {
    // One write of the record and the zeros of the new step.
    std::string step(grownTo - end_, '\0');
    step.replace(0, record.size(), record);
    try {
        WriteAll(fd_.Get(), step.data(), step.size(), end_, path_);
    } catch (const WriteError& e) {
        if (e.error != ENOSPC && e.error != EDQUOT && e.error != EFBIG) throw;
        CutBackTo(end_, record.size());
        return false;
    }
    allocated_ = grownTo;
    return true;
}

void JournalFile::CutBackTo(std::size_t start, std::size_t recordBytes) {
    if (TruncateFile(fd_.Get(), static_cast<off_t>(start)) == 0) {
        allocated_ = start;
    } else if (start < allocated_) {
        // Zeros over what was written keep the file's length.
        const std::string zeros(std::min(recordBytes, allocated_ - start), '\0');
        if (WriteAt(fd_.Get(), zeros.data(), zeros.size(), static_cast<off_t>(start)) < 0) return;
    }
    ::fsync(fd_.Get());
}

void JournalFile::Clear() {
    end_ = 0;  // every record is in the preference file now
    if (fd_.Get() < 0) {
        struct stat info {};
        if (::lstat(path_.c_str(), &info) != 0 && errno == ENOENT) return;  // nothing to empty
        Open();  // which cuts the file to end_
        return;
    }
    if (TruncateFile(fd_.Get(), 0) != 0 || ::fsync(fd_.Get()) != 0)
        throw std::runtime_error(fmt::format("cannot empty {}: {}", path_.string(), ErrnoText(errno)));
    allocated_ = 0;
}

}  // namespace host::detail
