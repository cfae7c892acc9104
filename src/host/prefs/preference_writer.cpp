#include "host/prefs/preference_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "host/prefs/preference_file.h"
#include "host/prefs/preference_journal.h"

namespace host::detail {

namespace {
std::runtime_error Failure(std::string_view step, const std::filesystem::path& file, int error) {
    return std::runtime_error(fmt::format("cannot {} {}: {}", step, file.string(), std::strerror(error)));
}
}  // namespace

PreferenceWriter::PreferenceWriter(std::filesystem::path file, std::filesystem::path journal,
                                   std::filesystem::path temporary)
    : file_(std::move(file)), journal_(std::move(journal)), temporary_(std::move(temporary)), thread_([this] { Run(); }) {}

PreferenceWriter::~PreferenceWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    CloseJournal();
}

void PreferenceWriter::Hand(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        ++handed_;
    }
    wake_.notify_one();
}

void PreferenceWriter::Append(std::string line) { Hand({Job::Kind::Append, true, false, std::move(line)}); }

void PreferenceWriter::Rewrite(std::string text, bool announced, bool removeJournal) {
    Hand({Job::Kind::Rewrite, announced, removeJournal, std::move(text)});
}

void PreferenceWriter::RemoveJournal() { Hand({Job::Kind::RemoveJournal, false, true, {}}); }

void PreferenceWriter::Wait() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return done_ == handed_; });
}

std::vector<std::string> PreferenceWriter::TakeFailures() {
    std::lock_guard lock(mutex_);
    return std::exchange(failures_, {});
}

void PreferenceWriter::SetHook(Hook hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

void PreferenceWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, and everything is written
        const Job job = std::move(jobs_.front());
        jobs_.pop_front();
        const Hook hook = hook_;
        lock.unlock();
        std::string failure;
        try {
            Do(job, hook);
        } catch (const std::exception& e) {
            failure = e.what();
        } catch (...) {
            failure = "unknown failure";
        }
        lock.lock();
        if (!failure.empty()) failures_.push_back(std::move(failure));
        ++done_;
        idle_.notify_all();
    }
}

void PreferenceWriter::Do(const Job& job, const Hook& hook) {
    switch (job.kind) {
        case Job::Kind::Append: AppendLine(job.bytes, hook); break;
        case Job::Kind::Rewrite: RewriteFile(job, hook); break;
        case Job::Kind::RemoveJournal:
            CloseJournal();
            RemoveLeftover(journal_);
            break;
    }
}

void PreferenceWriter::OpenJournal() {
    // Opened as it is or created, never through a link; made the full size,
    // zeros throughout, synced (and a new name made durable) before the
    // first line goes in.
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(journal_));
    journalFd_ = ::open(journal_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (journalFd_ < 0) throw Failure("open", journal_, errno);
    struct stat info {};
    if (::fstat(journalFd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        CloseJournal();
        throw std::runtime_error("cannot use " + journal_.string() + ": it is not a regular file");
    }
    if (::ftruncate(journalFd_, 0) != 0 || !Clear(0, kJournalCapacity) || ::fdatasync(journalFd_) != 0) {
        const int error = errno;
        CloseJournal();
        throw Failure("prepare", journal_, error);
    }
    if (!existed) SyncFolder(journal_.parent_path());
    journalEnd_ = 0;
}

bool PreferenceWriter::Clear(std::size_t from, std::size_t to) {
    static const char zeros[4096] = {};
    while (from < to) {
        const std::size_t size = std::min(sizeof zeros, to - from);
        const ssize_t n = ::pwrite(journalFd_, zeros, size, static_cast<off_t>(from));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        from += static_cast<std::size_t>(n);
    }
    return true;
}

void PreferenceWriter::AppendLine(const std::string& line, const Hook& hook) {
    if (refuseAppends_) throw std::runtime_error("an earlier save failed; the next one rewrites the file");
    if (journalFd_ < 0) OpenJournal();
    // A journal starts by naming the file it follows.
    std::string start;
    if (journalEnd_ == 0) {
        struct stat file {};
        if (::stat(file_.c_str(), &file) != 0) throw Failure("find", file_, errno);
        start = FormatJournalStart({static_cast<std::uint64_t>(file.st_dev), static_cast<std::uint64_t>(file.st_ino)});
    }
    const std::string& bytes = start.empty() ? line : (start += line);
    if (journalEnd_ + bytes.size() > kJournalCapacity)
        throw std::runtime_error(journal_.string() + " is full");  // the store rewrites before it gets here
    const std::size_t at = journalEnd_;
    try {
        std::size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t n =
                ::pwrite(journalFd_, bytes.data() + written, bytes.size() - written, static_cast<off_t>(at + written));
            if (n < 0) {
                if (errno == EINTR) continue;
                throw Failure("append to", journal_, errno);
            }
            written += static_cast<std::size_t>(n);
        }
        if (hook) hook(Stage::Written);
        if (::fdatasync(journalFd_) != 0) throw Failure("sync", journal_, errno);
        if (hook) hook(Stage::Synced);
    } catch (...) {
        // The line is taken back; should that fail too, the journal may end
        // in part of it, and nothing may follow until a rewrite.
        if (!Clear(at, at + bytes.size()) || ::fdatasync(journalFd_) != 0) refuseAppends_ = true;
        throw;
    }
    journalEnd_ += bytes.size();
}

void PreferenceWriter::RewriteFile(const Job& job, const Hook& hook) {
    const std::filesystem::path folder = file_.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);
    // Whatever lies at the temporary path (left by a failed write, or a
    // planted link) is removed, never followed; the file is then created
    // exclusively, so a link appearing meanwhile makes the commit fail.
    RemoveLeftover(temporary_);
    WriteNewFile(temporary_, job.bytes);
    try {
        if (hook && job.announced) hook(Stage::Written);
        if (hook && job.announced) hook(Stage::Synced);
        if (::rename(temporary_.c_str(), file_.c_str()) != 0)
            throw std::runtime_error("cannot replace " + file_.string() + ": " + std::strerror(errno));
    } catch (...) {
        ::unlink(temporary_.c_str());
        throw;
    }
    SyncFolder(folder);
    refuseAppends_ = false;
    // The file holds every commit the journal held. Were what follows lost
    // in a crash, the journal would still name the file this one replaced,
    // and be passed over.
    if (job.removeJournal || journalFd_ < 0) {
        CloseJournal();
        RemoveLeftover(journal_);  // opened afresh at the next append
        return;
    }
    // Emptied for the next lines, and synced: no old line may be found
    // after a new one.
    if (!Clear(0, journalEnd_) || ::fdatasync(journalFd_) != 0) {
        CloseJournal();
        RemoveLeftover(journal_);
        return;
    }
    journalEnd_ = 0;
}

void PreferenceWriter::CloseJournal() {
    if (journalFd_ >= 0) ::close(journalFd_);
    journalFd_ = -1;
}

}  // namespace host::detail
