#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/prefs/preference_format.h"
#include "host/prefs/preference_writer.h"

namespace host {

class Log;

// Typed values under string keys, kept in memory and persisted to a small
// JSON file. Reads never touch the disk. Writes of a value other than the
// stored one mark the store dirty; the host commits them together at the end
// of the frame. A commit is handed to a writer thread and costs the frame no
// file-system work: the writer appends it to a journal beside the file
// (`<file>.journal`, one checksummed record per commit, one sync each) and
// now and then compacts the journal into the file (temporary file, sync,
// rename, folder sync, then the journal is emptied), so the file on disk and
// the whole records of its journal always hold a whole, earlier or later,
// state. Exit, focus loss and shutdown wait for the writer (Flush). While
// the writer is busy with one commit and has the next queued, later changes
// wait in the store and go together in one later commit: only the newest
// state needs writing, so memory stays bounded whatever the commit rate.
//
// A path that is a symbolic link is followed: the file, its journal and the
// temporary file of a compaction are those of the link's target, in the
// target's folder, and the link stays as it is.
//
// A write that fails (a full disk, an I/O error) is reported once, with the
// reason, until a later one succeeds; the file and its journal keep the last
// durable state (a failed record is taken off the journal), the changes are
// kept in memory, and every later commit tries to write the whole file.
// Commit numbers start again at 1 before they would pass what the file may
// hold (2^63 - 1). A state larger than a preference file may hold is never
// committed (one error); a journal that would make one is set aside at
// start-up with a warning, and the file's values are kept.
//
// A key holds one value of one type; reading it as another type gives the
// fallback. At start-up:
// - a file that is not a preference file at all (not JSON, another format,
//   larger than 16 MiB) is renamed aside (`<file>.corrupt`) with a warning,
//   its journal with it, and the store starts empty;
// - entries that do not read as values are dropped with a warning, the
//   others kept; the original file is copied aside first;
// - the journal's whole records are replayed onto the file's values; a
//   record cut short by a crash is dropped without a word, and anything else
//   unusable (with every record after it) with a warning and a copy aside
//   (`<file>.journal.corrupt`); a journal over 16 MiB is renamed aside;
// - a path that cannot be read (a folder, FIFO or device, no permission, an
//   I/O error; for the journal also a link) is left exactly as it is: the
//   store starts empty and stays read-only for the run (one error logged,
//   nothing is ever written);
// - a temporary file left by a killed compaction is removed.
class PreferenceStore {
public:
    using Value = PreferenceValue;

    // Commit stages a test can interrupt (by throwing from the hook) or stop
    // at; the hook runs on the writer thread.
    using CommitStage = PreferenceCommitStage;
    using CommitHook = PreferenceCommitHook;

    // An empty path keeps the store in memory only. A link is followed to
    // the file it names (which need not exist yet).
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

    // Hands the pending changes to the writer and returns at once (while
    // the writer has a commit waiting, they stay pending for a later
    // commit, which Flush makes at once). False
    // when they cannot be saved: a read-only store keeps them pending without
    // a word; a state too large for a file keeps them pending with an error.
    // A queued write that fails is logged at a later Commit or Flush, and
    // every change since the last durable state is pending again.
    bool Commit();

    // Commits and waits until everything committed so far is durable (synced
    // to the disk): true when it is. False (and an error logged) when a write
    // failed, in which case the changes stay pending. A commit that failed
    // before the wait is tried once more.
    bool Flush();

    // Hooks and limits for tests; set them while no commit is in flight.
    void SetCommitHookForTesting(CommitHook hook);
    // Journal bytes beyond which a commit rewrites the file instead (0:
    // every commit does); 64 KiB unless set, or the file's size if larger.
    void SetJournalLimitForTesting(std::size_t bytes) { journalLimit_ = bytes; }
    // Writes handed to the writer thread and not yet started.
    std::size_t QueuedWritesForTesting() const;
    // The number of the last commit queued or loaded.
    std::uint64_t LastCommitForTesting() const { return lastCommit_; }
    std::filesystem::path JournalFile() const;

private:
    // The value under `key` when it holds a T.
    template <class T>
    const T* Find(std::string_view key) const;
    void Set(std::string_view key, Value value);
    void MarkChanged(std::string_view key);
    void ForgetChanges();
    void Load();
    // The file's commit number (0 when it has none or is gone), or none when
    // it cannot be read and the store is read-only.
    std::optional<std::uint64_t> LoadFile();
    void LoadJournal(std::uint64_t fileCommit);
    void SetAside(std::string_view reason);
    void DropBadEntries(const std::vector<BadPreferenceEntry>& bad, std::string_view original);
    void CannotRead(const std::filesystem::path& path, std::string_view problem);
    // Builds this commit's bytes and queues them; false when they cannot be.
    bool QueueCommit();
    // Logs what the writer reports; returns the first failed write's
    // sequence number, or 0.
    std::uint64_t TakeWriterOutcomes();
    // False (the journal set aside, the file's values kept) when the
    // journal's changes make a state too large for a file.
    bool FitsInAFile(const PreferenceValues& values, const std::filesystem::path& from);
    void CountEntry(std::string_view key, const Value& value, bool added);
    void ReportError(const std::string& message);
    std::filesystem::path TemporaryFile() const;

    Log& log_;
    std::filesystem::path file_;
    PreferenceValues values_;
    // What changed since the last commit handed to the writer; the nodes of
    // earlier commits are kept for reuse.
    using ChangedKeys = std::set<std::string, std::less<>>;
    ChangedKeys changed_;
    std::vector<ChangedKeys::node_type> spareNodes_;
    bool deletedAll_ = false;
    bool dirty_ = false;
    // The next commit writes the whole file (after a failed write, or to
    // drop bad entries) rather than a journal record.
    bool needsWholeFile_ = false;
    bool readOnly_ = false;
    std::string lastError_;
    std::uint64_t lastCommit_ = 0;    // the number of the last commit queued (or loaded)
    std::uint64_t lastSequence_ = 0;  // the writer's number of the last write queued
    std::uint64_t lastFailed_ = 0;    // the sequence of the last write known to have failed
    // A write failed and none has succeeded since: reported once.
    bool durabilityLost_ = false;
    // At least the bytes the values take in a file's text.
    std::size_t stateBytes_ = 0;
    std::size_t journalAtStart_ = 0;  // the length of the journal's valid records at start-up
    std::size_t journalBytes_ = 0;    // the journal's length after the commits queued
    std::size_t fileBytes_ = 0;       // the file's length after the commits queued
    std::size_t journalLimit_ = std::size_t{64} << 10;
    bool appendedThisRun_ = false;
    std::shared_ptr<const CommitHook> commitHook_;
    std::unique_ptr<detail::PreferenceWriter> writer_;  // started by the first commit
};

}  // namespace host
