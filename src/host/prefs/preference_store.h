#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "host/prefs/preference_format.h"

namespace host {

class Log;

// Typed values under string keys, kept in memory and persisted to a small
// JSON file. Reads never touch the disk. Writes mark the store dirty; the
// host commits them together at the end of the frame and at exit by writing
// a temporary file, syncing it, renaming it over the old file and syncing the
// folder, so the file on disk is always a whole, earlier or later, state.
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

    // Commit stages a test can interrupt (by throwing from the hook).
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

    // Writes pending changes to disk now; false (and an error logged) when
    // the write failed, in which case the changes stay pending. A read-only
    // store keeps them pending and returns false without a word.
    bool Commit();

    void SetCommitHookForTesting(CommitHook hook) { commitHook_ = std::move(hook); }

private:
    // The value under `key` when it holds a T.
    template <class T>
    const T* Find(std::string_view key) const;
    void Set(std::string_view key, Value value);
    void Load();
    void SetAside(std::string_view reason);
    void DropBadEntries(const std::vector<BadPreferenceEntry>& bad, std::string_view original);
    void WriteFile(const std::string& text);
    std::filesystem::path TemporaryFile() const;

    Log& log_;
    std::filesystem::path file_;
    PreferenceValues values_;
    bool dirty_ = false;
    bool readOnly_ = false;
    std::string lastError_;
    CommitHook commitHook_;
};

}  // namespace host
