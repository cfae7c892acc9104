#pragma once

#include <atomic>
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
    std::uint64_t commit = 0;
    std::string bytes;
    std::shared_ptr<const PreferenceCommitHook> hook;  // tests only
};

// The preference store's writer thread: it writes commits in the order they
// are queued, each durable (synced) before the next starts. It knows nothing
// of the store but the paths and the bytes it is given; outcomes are taken by
// the store on its own thread.
class PreferenceWriter {
public:
    struct Failure {
        std::uint64_t commit = 0;
        std::string message;  // empty: not tried, as an earlier write had failed
    };
    struct Outcomes {
        std::vector<Failure> failures;     // in commit order
        std::uint64_t lastSucceeded = 0;   // 0: none since the last take
    };

    PreferenceWriter(std::filesystem::path file, std::filesystem::path temporary, std::filesystem::path journal,
                     std::size_t journalBytes);
    // Writes whatever is still queued, then ends the thread.
    ~PreferenceWriter();
    PreferenceWriter(const PreferenceWriter&) = delete;
    PreferenceWriter& operator=(const PreferenceWriter&) = delete;

    void Queue(PreferenceWrite write);
    // Returns once every commit up to `commit` has been written or has failed.
    void WaitFor(std::uint64_t commit);
    Outcomes TakeOutcomes();

private:
    void Run();
    // Writes one commit; what failed, if anything (empty: not tried).
    std::optional<std::string> Write(const PreferenceWrite& write);
    void Replace(const PreferenceWrite& write);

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
    std::atomic<std::uint64_t> writtenThrough_ = 0;  // written under the mutex
    Outcomes outcomes_;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once everything above is ready
};

}  // namespace detail
}  // namespace host
