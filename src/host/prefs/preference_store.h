#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <memory>

#include "host/prefs/preference_format.h"
#include "host/prefs/preference_journal.h"

namespace host {

class Log;

namespace detail {
class PreferenceWriter;
}

// Typed values under string keys, kept in memory and persisted to a small
// JSON file. Reads never touch the disk. Writes mark the store dirty (a
// value set to what the key holds already marks nothing); the host commits
// the writes of a frame together at its end, and the disk sees whole
// commits only: after a crash at any moment the store loads one of them.
//
// A frame's commit (CommitInBackground) costs the frame no file-system
// wait: the store formats the commit's bytes and a writer thread of its own
// makes them durable, in order, by appending one line to "<file>.journal"
// and syncing it once. Now and then, and at every Commit (exit, focus loss,
// shutdown, which wait for it), the whole file is written anew instead (a
// temporary file, synced, renamed over the old one, the folder synced) and
// the journal emptied, so the JSON file holds every value whenever the game
// is not running. Loading reads the file, then the journal's later commits.
//
// A key holds one value of one type; reading it as another type gives the
// fallback. At start-up:
// - a file that is not a preference file at all (not JSON, another format,
//   larger than 16 MiB) is renamed aside (`<file>.corrupt`) with a warning,
//   and the store starts empty;
// - entries that do not read as values are dropped with a warning, the
//   others kept; the original file is copied aside first;
// - a path that cannot be read (a folder, FIFO or device, no permission, an
//   I/O error) is left exactly as it is: the store starts empty and stays
//   read-only for the run (one error logged, nothing is ever written);
// - a temporary file left by a killed commit is removed.
class PreferenceStore {
public:
    using Value = PreferenceValue;

    // Commit stages a test can interrupt (by throwing from the hook, which
    // the writer thread calls): the commit's bytes are written (a temporary
    // file, or a journal line), then synced but not yet in force.
    enum class CommitStage { TemporaryWritten, BeforeRename };
    using CommitHook = std::function<void(CommitStage)>;

    // An empty path keeps the store in memory only.
    PreferenceStore(Log& log, std::filesystem::path file = {});
    ~PreferenceStore();

    bool HasKey(std::string_view key) const;
    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    std::optional<Value> Get(std::string_view key) const;

    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    std::size_t Size() const { return values_.size(); }
    bool IsDirty() const { return dirty_; }
    // The file could not be read at start-up, so this run never writes it.
    bool IsReadOnly() const { return readOnly_; }
    const std::filesystem::path& File() const { return file_; }

    // Makes pending changes durable and waits for it, writing the whole file
    // (the journal folded in); false (and an error logged) when a write
    // failed, in which case the changes stay pending. A read-only store
    // keeps them pending and returns false without a word.
    bool Commit();
    // Hands pending changes to the writer and returns at once; a failure is
    // logged (and the changes pending again) when the store learns of it,
    // at the next commit or wait.
    void CommitInBackground();
    // Waits until everything handed to the writer is durable; false when
    // some of it failed (logged, and pending again).
    bool WaitForWrites();

    void SetCommitHookForTesting(CommitHook hook);

private:
    // The value under `key` when it holds a T.
    template <class T>
    const T* Find(std::string_view key) const;
    void Set(std::string_view key, Value value);
    void Load();
    // The journal's commits on top of the file just read (`file`), or, when
    // the file could not be read, the journal set aside.
    void LoadJournal(bool fileWasRead, detail::PreferenceFileIdentity file = {});
    // Whether the next commit writes the whole file rather than a journal line.
    bool RewriteDue() const;
    // Hands the pending changes over; false (logged) when they cannot be
    // written at all (too large). `rewrite`: the whole file.
    bool HandOver(bool rewrite, bool removeJournal = false);
    detail::PreferenceWriter& Writer();
    // Logs what the writer failed at; true when nothing failed.
    bool CollectFailures();
    void Failed(const std::string& problem);
    void SetAside(std::string_view reason);
    void DropBadEntries(const std::vector<BadPreferenceEntry>& bad, std::string_view original);
    std::filesystem::path TemporaryFile() const;
    std::filesystem::path JournalFile() const;

    Log& log_;
    std::filesystem::path file_;
    PreferenceValues values_;
    bool dirty_ = false;
    bool readOnly_ = false;
    std::string lastError_;
    CommitHook commitHook_;

    // What the pending commit changes (or, with rewriteDue_, everything).
    detail::PreferenceChange change_;
    // The next commit writes the whole file: none exists yet, the journal
    // holds what this run has not written, or a write failed.
    bool rewriteDue_ = true;
    std::size_t journalLines_ = 0;  // appended since the last rewrite
    bool journalHolds_ = false;     // the journal holds commits the file does not
    bool journalOnDisk_ = false;    // there is a journal file (maybe empty)
    std::size_t journalBytes_ = 0;
    std::size_t fileBytes_ = 0;     // of the last whole file written
    std::unique_ptr<detail::PreferenceWriter> writer_;  // started at the first write
};

}  // namespace host
