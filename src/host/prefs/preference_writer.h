#pragma once

// The preference store's writer: a thread of its own that makes the store's
// commits durable, one after the other, so that the frame that commits never
// waits for the disk. It is handed finished bytes (a journal line, or the
// whole file's text) and touches nothing of the store; what failed is kept
// for the store to collect on its own thread. Internal to the store.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace host::detail {

class PreferenceWriter {
public:
    // Where a commit has got to, for tests that interrupt it (by throwing
    // from the hook, which the writer's thread calls): its bytes are
    // written, and they are synced but not yet in force.
    enum class Stage { Written, Synced };
    using Hook = std::function<void(Stage)>;

    // The preference file, its journal and the temporary file of rewrites.
    PreferenceWriter(std::filesystem::path file, std::filesystem::path journal, std::filesystem::path temporary);
    // Finishes every write handed over, then stops.
    ~PreferenceWriter();
    PreferenceWriter(const PreferenceWriter&) = delete;
    PreferenceWriter& operator=(const PreferenceWriter&) = delete;

    // Appends a commit's journal line and syncs it. A commit is `announced`
    // to the hook; a rewrite that only folds the journal in is not.
    void Append(std::string line);
    // Writes the whole file anew (temporary file, sync, rename, folder
    // sync), then empties the journal, whose commits the file now holds, or
    // with `removeJournal` removes it (at exit: the file alone holds all).
    void Rewrite(std::string text, bool announced, bool removeJournal = false);
    // Removes the journal, which holds nothing the file does not.
    void RemoveJournal();
    // Waits until everything handed over so far is done.
    void Wait();
    // What failed since the last call, in order ("cannot sync ...").
    std::vector<std::string> TakeFailures();

    void SetHook(Hook hook);

private:
    struct Job {
        enum class Kind { Append, Rewrite, RemoveJournal };
        Kind kind = Kind::Append;
        bool announced = true;
        bool removeJournal = false;
        std::string bytes;
    };
    void Hand(Job job);
    void Run();
    void Do(const Job& job, const Hook& hook);
    void AppendLine(const std::string& line, const Hook& hook);
    void RewriteFile(const Job& job, const Hook& hook);
    void OpenJournal();
    // Zeros over [from, to) of the journal; false when that failed.
    bool Clear(std::size_t from, std::size_t to);
    void CloseJournal();

    const std::filesystem::path file_;
    const std::filesystem::path journal_;
    const std::filesystem::path temporary_;

    std::mutex mutex_;
    std::condition_variable wake_;  // work, or the end
    std::condition_variable idle_;  // a job done
    std::deque<Job> jobs_;
    std::uint64_t handed_ = 0;
    std::uint64_t done_ = 0;
    std::vector<std::string> failures_;
    Hook hook_;
    bool stopping_ = false;

    // The writer thread's own: the journal, open for appends, and where its
    // next line goes.
    int journalFd_ = -1;
    std::size_t journalEnd_ = 0;
    // After a failed append the journal may hold less than the store sent:
    // no line goes after it until a rewrite has made the file whole again.
    bool refuseAppends_ = false;

    std::thread thread_;  // last: it starts once the rest is in place
};

}  // namespace host::detail
