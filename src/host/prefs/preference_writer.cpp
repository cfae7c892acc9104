#include "host/prefs/preference_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "host/prefs/disk_writes.h"
#include "host/prefs/preference_file.h"

namespace host::detail {

PreferenceWriter::PreferenceWriter(std::filesystem::path file, std::filesystem::path temporary,
                                   std::filesystem::path journal, std::size_t journalBytes)
    : file_(std::move(file)),
      temporary_(std::move(temporary)),
      journal_(std::move(journal), journalBytes)
#if NC_PREFERENCE_WRITER_THREAD
      ,
      thread_([this] { Run(); })
#endif
{
}

PreferenceWriter::~PreferenceWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void PreferenceWriter::Queue(PreferenceWrite write) {
#if !NC_PREFERENCE_WRITER_THREAD
    // Built without threads (the browser): the commit is written here, on
    // the main loop, before Queue returns.
    std::optional<std::string> failure = Write(write);
    if (failure) outcomes_.failures.push_back({write.sequence, std::move(*failure)});
    else outcomes_.lastSucceeded = write.sequence;
    writtenThrough_ = write.sequence;
#else
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(write));
    }
    queued_.notify_one();
#endif
}

bool PreferenceWriter::HasQueued() {
    std::lock_guard lock(mutex_);
    return !queue_.empty();
}

std::size_t PreferenceWriter::QueuedForTesting() {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void PreferenceWriter::WaitFor(std::uint64_t sequence) {
    // The waiting thread sleeps until the writer wakes it: a disk sync takes
    // far longer than a wake-up, and watching for it would burn the CPU time
    // the sync leaves free.
    std::unique_lock lock(mutex_);
    written_.wait(lock, [&] { return writtenThrough_ >= sequence; });
}

PreferenceWriter::Outcomes PreferenceWriter::TakeOutcomes() {
    std::lock_guard lock(mutex_);
    return std::exchange(outcomes_, Outcomes{});
}

void PreferenceWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, with everything written
        PreferenceWrite write = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        std::optional<std::string> failure = Write(write);
        lock.lock();
        if (failure) outcomes_.failures.push_back({write.sequence, std::move(*failure)});
        else outcomes_.lastSucceeded = write.sequence;
        writtenThrough_ = write.sequence;
        lock.unlock();
        written_.notify_all();
        lock.lock();
    }
}

std::optional<std::string> PreferenceWriter::Write(const PreferenceWrite& write) {
    const auto stage = [&](PreferenceCommitStage now) {
        if (write.hook && *write.hook) (*write.hook)(now);
    };
    try {
        if (write.kind == PreferenceWrite::Kind::Replace) {
            Replace(write, write.bytes);
            if (!write.renumbered.empty()) Replace(write, write.renumbered);
        } else if (broken_) {
            return std::string();  // reported with the write that failed
        } else {
            journal_.Append(write.bytes, [&] { stage(PreferenceCommitStage::JournalWritten); });
        }
    } catch (const std::exception& e) {
        broken_ = true;
        return std::string(e.what());
    }
    return std::nullopt;
}

void PreferenceWriter::Replace(const PreferenceWrite& write, const std::string& bytes) {
    const auto stage = [&](PreferenceCommitStage now) {
        if (write.hook && *write.hook) (*write.hook)(now);
    };
    const std::filesystem::path folder = file_.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);
    // Whatever lies at the temporary path (left by a failed write, or a
    // planted link) is removed, never followed; the file is then created
    // exclusively, so a link appearing meanwhile makes the commit fail.
    RemoveLeftover(temporary_);
    WriteNewFile(temporary_, bytes);
    try {
        stage(PreferenceCommitStage::TemporaryWritten);
        stage(PreferenceCommitStage::BeforeRename);
        if (RenameFile(temporary_, file_) != 0)
            throw std::runtime_error("cannot replace " + file_.string() + ": " + std::strerror(errno));
    } catch (...) {
        RemoveFile(temporary_);
        throw;
    }
    SyncFolder(folder);
    stage(PreferenceCommitStage::FileReplaced);
    // The file holds every commit so far. Until the journal is empty its
    // records are older than the file's commit number, so a start skips them.
    journal_.Clear();
    broken_ = false;
}

}  // namespace host::detail
