#include "host/prefs/preference_store.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <fmt/format.h>

#include "host/core/message_text.h"
#include "host/log/log.h"
#include "host/prefs/preference_file.h"

namespace host {

namespace {
// How many bad entries a warning names before it counts the rest.
constexpr std::size_t kBadEntriesNamed = 5;
}  // namespace

PreferenceStore::PreferenceStore(Log& log, std::filesystem::path file) : log_(log), file_(std::move(file)) {
    if (!file_.empty()) Load();
}

PreferenceStore::~PreferenceStore() {
    if (dirty_) Commit();
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::optional<PreferenceStore::Value> PreferenceStore::Get(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

template <class T>
const T* PreferenceStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t fallback) const {
    const auto* v = Find<std::int32_t>(key);
    return v ? *v : fallback;
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
    const auto* v = Find<float>(key);
    return v ? *v : fallback;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
    const auto* v = Find<std::string>(key);
    return v ? *v : std::string(fallback);
}

void PreferenceStore::Set(std::string_view key, Value value) {
    values_.insert_or_assign(std::string(key), std::move(value));
    dirty_ = true;
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void PreferenceStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void PreferenceStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

std::filesystem::path PreferenceStore::TemporaryFile() const {
    std::filesystem::path temporary = file_;
    temporary += ".tmp";
    return temporary;
}

void PreferenceStore::Load() {
    using Status = detail::PreferenceFileRead::Status;
    // A commit killed before its rename leaves its temporary file behind.
    detail::RemoveLeftover(TemporaryFile());
    const detail::PreferenceFileRead read = detail::ReadRegularFile(file_, kMaxPreferenceFileBytes);
    switch (read.status) {
        case Status::Missing: return;  // a fresh install
        case Status::NotRegular:
        case Status::Unreadable:
            // Nothing here was read, so nothing here is known to be corrupt:
            // it is neither moved nor overwritten.
            readOnly_ = true;
            log_.Error(fmt::format("PreferenceStore: cannot read {} ({}); it is left as it is, and this run's "
                                   "preferences will not be saved",
                                   file_.string(), read.problem));
            return;
        case Status::TooLarge: SetAside(read.problem); return;
        case Status::Read: break;
    }
    try {
        ParsedPreferences parsed = ParsePreferenceText(read.text);
        values_ = std::move(parsed.values);
        if (!parsed.badEntries.empty()) DropBadEntries(parsed.badEntries, read.text);
    } catch (const PreferenceFormatError& e) {
        SetAside(e.what());
    }
}

void PreferenceStore::SetAside(std::string_view reason) {
    const std::filesystem::path aside = detail::FreeSiblingName(file_, ".corrupt");
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        log_.Warning(fmt::format("PreferenceStore: cannot read {} ({}) nor move it aside ({}); starting empty",
                                 file_.string(), reason, ec.message()));
    } else {
        log_.Warning(fmt::format("PreferenceStore: cannot read {} ({}); moved it to {} and started empty",
                                 file_.string(), reason, aside.string()));
    }
    values_.clear();
}

void PreferenceStore::DropBadEntries(const std::vector<BadPreferenceEntry>& bad, std::string_view original) {
    std::string named;
    for (std::size_t i = 0; i < bad.size() && i < kBadEntriesNamed; ++i)
        named += fmt::format("{}\"{}\": {}", i ? "; " : "", EscapeForMessage(bad[i].key), bad[i].problem);
    if (bad.size() > kBadEntriesNamed) named += fmt::format("; and {} more", bad.size() - kBadEntriesNamed);
    std::string kept;
    try {
        const std::filesystem::path copy = detail::FreeSiblingName(file_, ".corrupt");
        detail::WriteNewFile(copy, original);
        kept = "the original is kept as " + copy.string();
    } catch (const std::exception& e) {
        kept = std::string("the original could not be kept: ") + e.what();
    }
    log_.Warning(fmt::format("PreferenceStore: dropped {} unreadable entr{} of {} ({}) and kept the other {}; {}",
                             bad.size(), bad.size() == 1 ? "y" : "ies", file_.string(), named, values_.size(), kept));
    // The next commit writes the file again without them.
    dirty_ = true;
}

bool PreferenceStore::Commit() {
    if (!dirty_) return true;
    if (file_.empty()) {
        dirty_ = false;
        return true;
    }
    if (readOnly_) return false;
    try {
        const std::string text = FormatPreferenceText(values_);
        if (text.size() > kMaxPreferenceFileBytes)
            throw std::runtime_error(fmt::format("the preferences take {} bytes, more than the {} a preference file "
                                                 "may hold",
                                                 text.size(), kMaxPreferenceFileBytes));
        WriteFile(text);
    } catch (const std::exception& e) {
        const std::string message = fmt::format("PreferenceStore: cannot save {}: {}", file_.string(), e.what());
        // A failing disk would otherwise repeat the same line every frame.
        if (message != lastError_) log_.Error(message);
        lastError_ = message;
        return false;
    }
    lastError_.clear();
    dirty_ = false;
    return true;
}

void PreferenceStore::WriteFile(const std::string& text) {
    const std::filesystem::path folder = file_.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);
    const std::filesystem::path temporary = TemporaryFile();
    // Whatever lies at the temporary path (left by a failed write, or a
    // planted link) is removed, never followed; the file is then created
    // exclusively, so a link appearing meanwhile makes the commit fail.
    detail::RemoveLeftover(temporary);
    detail::WriteNewFile(temporary, text);
    try {
        if (commitHook_) commitHook_(CommitStage::TemporaryWritten);
        if (commitHook_) commitHook_(CommitStage::BeforeRename);
        if (::rename(temporary.c_str(), file_.c_str()) != 0)
            throw std::runtime_error("cannot replace " + file_.string() + ": " + std::strerror(errno));
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    detail::SyncFolder(folder);
}

}  // namespace host
