#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/prefs/preference_journal_file.h"

namespace host {

// Moments of a commit's write a test can interrupt (by throwing from the
// hook) or stop at (to kill the process there).
enum class PreferenceCommitStage {
    JournalWritten,    // the record is in the journal, not yet synced
    TemporaryWritten,  // a compaction's temporary file is written and synced
    BeforeRename,      // ... and about to replace the preference file
    FileReplaced,      // ... which it has (folder synced); the journal is not yet emptied
};
using PreferenceCommitHook = std::function<void(PreferenceCommitStage)>;

namespace detail {

// One commit for the writer: bytes made on the main thread, never changed after.
struct PreferenceWrite {
    enum class Kind {
        Append,   // `bytes` is a journal record
        Replace,  // `bytes` is the whole preference file; the journal is emptied after
    };
    Kind kind = Kind::Append;
    // The writer's own count of the writes queued to it (1, 2, ...): commit
    // numbers start again at 1 when they are renumbered.
    std::uint64_t sequence = 0;
    std::string bytes;
    // A Replace that renumbers the commits: once `bytes` (numbered as the
    // last commit) is the file and the journal is empty, these bytes
    // (numbered 1) replace it. Until then the journal's records may be newer
    // than anything numbered 1.
    std::string renumbered;
    std::shared_ptr<const PreferenceCommitHook> hook;  // tests only
};

// The preference store's writer thread: it writes commits in the order they
// are queued, each durable (synced) before the next starts. The store queues
// a commit only while none is waiting (HasQueued), so the queue holds at most
// one write besides the one being written, whatever the commit rate. It knows nothing
// of the store but the paths and the bytes it is given; outcomes are taken by
// the store on its own thread.
class PreferenceWriter {
public:
    struct Failure {
        std::uint64_t sequence = 0;
        std::string message;  // empty: not tried, as an earlier write had failed
    };
    struct Outcomes {
        std::vector<Failure> failures;     // in commit order
        std::uint64_t lastSucceeded = 0;   // a sequence number; 0: none since the last take
    };

    PreferenceWriter(std::filesystem::path file, std::filesystem::path temporary, std::filesystem::path journal,
                     std::size_t journalBytes);
    // Writes whatever is still queued, then ends the thread.
    ~PreferenceWriter();
    PreferenceWriter(const PreferenceWriter&) = delete;
    PreferenceWriter& operator=(const PreferenceWriter&) = delete;

    void Queue(PreferenceWrite write);
    // A write is queued that the thread has not started yet.
    bool HasQueued();
    std::size_t QueuedForTesting();
    // Sleeps until every write up to `sequence` has been written or has failed.
    void WaitFor(std::uint64_t sequence);
    Outcomes TakeOutcomes();

private:
    void Run();
    // Writes one commit; what failed, if anything (empty: not tried).
    std::optional<std::string> Write(const PreferenceWrite& write);
    void Replace(const PreferenceWrite& write, const std::string& bytes);

    // Set once, read by the writer thread only.
    const std::filesystem::path file_;
    const std::filesystem::path temporary_;
    // The writer thread's own.
    detail::JournalFile journal_;
    // After a failure the journal may not hold every commit before the next:
    // appends wait for a whole file to be written.
    bool broken_ = false;

    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable written_;
    std::deque<PreferenceWrite> queue_;
    std::uint64_t writtenThrough_ = 0;  // the sequence of the last write done
    Outcomes outcomes_;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once everything above is ready
};

}  // namespace detail
}  // namespace host
