#include "host/prefs/preference_writer.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "host/prefs/preference_file.h"

namespace host::detail {

namespace {
// Tells the processor this is a wait loop (it saves power and lets the
// other hardware thread of the core run).
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    asm volatile("yield");
#endif
}
}  // namespace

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
    if (failure) outcomes_.failures.push_back({write.commit, std::move(*failure)});
    else outcomes_.lastSucceeded = write.commit;
    writtenThrough_.store(write.commit, std::memory_order_release);
#else
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(write));
    }
    queued_.notify_one();
#endif
}

void PreferenceWriter::WaitFor(std::uint64_t commit) {
    // A journal append takes about a disk sync: the waiting thread watches
    // for it for a while rather than sleep and be woken, which would add a
    // wake-up to every flush.
    const auto watchUntil = std::chrono::steady_clock::now() + std::chrono::microseconds(500);
    while (writtenThrough_.load(std::memory_order_acquire) < commit) {
        if (std::chrono::steady_clock::now() > watchUntil) {
            std::unique_lock lock(mutex_);
            written_.wait(lock, [&] { return writtenThrough_.load(std::memory_order_relaxed) >= commit; });
            return;
        }
        CpuRelax();
    }
    std::lock_guard lock(mutex_);  // orders what the writer recorded before this return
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
        if (failure) outcomes_.failures.push_back({write.commit, std::move(*failure)});
        else outcomes_.lastSucceeded = write.commit;
        writtenThrough_.store(write.commit, std::memory_order_release);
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
            Replace(write);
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

void PreferenceWriter::Replace(const PreferenceWrite& write) {
    const auto stage = [&](PreferenceCommitStage now) {
        if (write.hook && *write.hook) (*write.hook)(now);
    };
    const std::filesystem::path folder = file_.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);
    // Whatever lies at the temporary path (left by a failed write, or a
    // planted link) is removed, never followed; the file is then created
    // exclusively, so a link appearing meanwhile makes the commit fail.
    RemoveLeftover(temporary_);
    WriteNewFile(temporary_, write.bytes);
    try {
        stage(PreferenceCommitStage::TemporaryWritten);
        stage(PreferenceCommitStage::BeforeRename);
        if (::rename(temporary_.c_str(), file_.c_str()) != 0)
            throw std::runtime_error("cannot replace " + file_.string() + ": " + std::strerror(errno));
    } catch (...) {
        ::unlink(temporary_.c_str());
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
