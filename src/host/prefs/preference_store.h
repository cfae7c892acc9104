#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace host {

class Log;

// Typed values under string keys, kept in memory and persisted to a small
// JSON file. Reads never touch the disk. Writes mark the store dirty; the
// host commits them together at the end of the frame and at exit by writing
// a temporary file, syncing it, renaming it over the old file and syncing the
// folder, so the file on disk is always a whole, earlier or later, state.
//
// A key holds one value of one type; reading it as another type gives the
// fallback. A corrupt or unreadable file is renamed aside with a warning and
// the store starts empty.
class PreferenceStore {
public:
    using Value = std::variant<std::int32_t, float, std::string>;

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
    const std::filesystem::path& File() const { return file_; }

    // Writes pending changes to disk now; false (and an error logged) when
    // the write failed, in which case the changes stay pending.
    bool Commit();

    void SetCommitHookForTesting(CommitHook hook) { commitHook_ = std::move(hook); }

private:
    // The value under `key` when it holds a T.
    template <class T>
    const T* Find(std::string_view key) const;
    void Set(std::string_view key, Value value);
    void Load();
    void SetAside(std::string_view reason);
    void WriteFile(const std::string& text);

    Log& log_;
    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    std::string lastError_;
    CommitHook commitHook_;
};

}  // namespace host
