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
#include "host/prefs/preference_writer.h"

namespace host {

namespace {
// How many bad entries a warning names before it counts the rest.
constexpr std::size_t kBadEntriesNamed = 5;
// The journal is folded into the file after this many lines, or once the
// next would not fit (detail::kJournalCapacity).
constexpr std::size_t kJournalLines = 64;

// Equal values, floats bit for bit (a NaN set again is the same NaN; 0 and
// -0 are written differently).
bool SameValue(const PreferenceValue& a, const PreferenceValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* x = std::get_if<float>(&a)) {
        const float y = std::get<float>(b);
        return std::memcmp(x, &y, sizeof y) == 0;
    }
    return a == b;
}
}  // namespace

PreferenceStore::PreferenceStore(Log& log, std::filesystem::path file) : log_(log), file_(std::move(file)) {
    if (!file_.empty()) Load();
}

PreferenceStore::~PreferenceStore() {
    if (dirty_ || journalHolds_ || journalOnDisk_) Commit();
    else WaitForWrites();
    writer_.reset();  // its thread ends once everything is written
}

void PreferenceStore::SetCommitHookForTesting(CommitHook hook) {
    commitHook_ = std::move(hook);
    if (writer_) {
        CommitHook copy = commitHook_;
        writer_->SetHook(copy ? detail::PreferenceWriter::Hook([copy](detail::PreferenceWriter::Stage stage) {
            copy(stage == detail::PreferenceWriter::Stage::Written ? CommitStage::TemporaryWritten
                                                                    : CommitStage::BeforeRename);
        })
                              : detail::PreferenceWriter::Hook());
    }
}

detail::PreferenceWriter& PreferenceStore::Writer() {
    if (!writer_) {
        writer_ = std::make_unique<detail::PreferenceWriter>(file_, JournalFile(), TemporaryFile());
        SetCommitHookForTesting(commitHook_);
    }
    return *writer_;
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
    auto it = values_.find(key);
    if (it != values_.end() && SameValue(it->second, value)) return;
    std::erase(change_.deleted, key);
    change_.set.insert_or_assign(std::string(key), value);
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
    if (auto set = change_.set.find(key); set != change_.set.end()) change_.set.erase(set);
    change_.deleted.emplace_back(key);
    dirty_ = true;
}

void PreferenceStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    change_ = {};
    change_.cleared = true;
    dirty_ = true;
}

std::filesystem::path PreferenceStore::TemporaryFile() const {
    std::filesystem::path temporary = file_;
    temporary += ".tmp";
    return temporary;
}

std::filesystem::path PreferenceStore::JournalFile() const {
    std::filesystem::path journal = file_;
    journal += ".journal";
    return journal;
}

void PreferenceStore::Load() {
    using Status = detail::PreferenceFileRead::Status;
    // A commit killed before its rename leaves its temporary file behind.
    detail::RemoveLeftover(TemporaryFile());
    const detail::PreferenceFileRead read = detail::ReadRegularFile(file_, kMaxPreferenceFileBytes);
    switch (read.status) {
        case Status::Missing: LoadJournal(false); return;  // a fresh install
        case Status::NotRegular:
        case Status::Unreadable:
            // Nothing here was read, so nothing here is known to be corrupt:
            // it is neither moved nor overwritten.
            readOnly_ = true;
            log_.Error(fmt::format("PreferenceStore: cannot read {} ({}); it is left as it is, and this run's "
                                   "preferences will not be saved",
                                   file_.string(), read.problem));
            return;
        case Status::TooLarge:
            SetAside(read.problem);
            LoadJournal(false);
            return;
        case Status::Read: break;
    }
    try {
        ParsedPreferences parsed = ParsePreferenceText(read.text);
        values_ = std::move(parsed.values);
        fileBytes_ = read.text.size();
        rewriteDue_ = false;
        if (!parsed.badEntries.empty()) DropBadEntries(parsed.badEntries, read.text);
    } catch (const PreferenceFormatError& e) {
        SetAside(e.what());
        LoadJournal(false);
        return;
    }
    LoadJournal(true, {read.device, read.inode});
}

void PreferenceStore::LoadJournal(bool fileWasRead, detail::PreferenceFileIdentity file) {
    using Status = detail::PreferenceFileRead::Status;
    const std::filesystem::path journal = JournalFile();
    const std::filesystem::file_status status = std::filesystem::symlink_status(journal);
    if (!std::filesystem::exists(status)) return;
    if (std::filesystem::is_symlink(status)) {
        // Not one of ours: the store only ever makes a regular file there.
        detail::RemoveLeftover(journal);
        return;
    }
    const auto setAside = [&](const std::string& reason) {
        const std::filesystem::path aside = detail::FreeSiblingName(journal, ".corrupt");
        std::error_code ec;
        std::filesystem::rename(journal, aside, ec);
        log_.Warning(fmt::format("PreferenceStore: {}; {}", reason,
                                 ec ? "it could not be moved aside (" + ec.message() + ")" : "moved it to " + aside.string()));
    };
    if (!fileWasRead) {
        // Its commits build on a file that is gone (or was set aside): on
        // their own they would bring back part of a state, not a whole one.
        setAside(fmt::format("{} holds commits of a preference file that could not be read", journal.string()));
        return;
    }
    const detail::PreferenceFileRead read = detail::ReadRegularFile(journal, kMaxPreferenceFileBytes);
    if (read.status != Status::Read) {
        if (read.status != Status::Missing)
            setAside(fmt::format("cannot read {} ({}); the commits in it are lost", journal.string(), read.problem));
        return;
    }
    const detail::JournalReplay replay = detail::ReplayJournal(read.text, values_, file);
    if (replay.damaged)
        log_.Warning(fmt::format("PreferenceStore: {} is damaged after its first {} commit{}; the rest is lost",
                                 journal.string(), replay.applied, replay.applied == 1 ? "" : "s"));
    journalOnDisk_ = true;
    // Whatever it held is folded into the file at the first commit.
    if (!replay.empty) {
        rewriteDue_ = true;
        journalHolds_ = replay.follows && replay.applied > 0;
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
    rewriteDue_ = true;
}

bool PreferenceStore::RewriteDue() const { return rewriteDue_ || journalLines_ >= kJournalLines; }

void PreferenceStore::Failed(const std::string& problem) {
    const std::string message = fmt::format("PreferenceStore: cannot save {}: {}", file_.string(), problem);
    // A failing disk would otherwise repeat the same line every frame.
    if (message != lastError_) log_.Error(message);
    lastError_ = message;
}

bool PreferenceStore::HandOver(bool rewrite, bool removeJournal) {
    try {
        if (!rewrite) {
            std::string line = detail::FormatJournalLine(change_);
            // A line may not grow the state past what a start reads; large
            // commits go as whole files, which are checked exactly.
            const bool small =
                journalBytes_ + line.size() + detail::kJournalStartReserve <= detail::kJournalCapacity &&
                fileBytes_ + journalBytes_ + line.size() <= kMaxPreferenceFileBytes / 2;
            if (small) {
                journalBytes_ += line.size();
                ++journalLines_;
                journalHolds_ = true;
                journalOnDisk_ = true;
                Writer().Append(std::move(line));
            } else {
                rewrite = true;
            }
        }
        if (rewrite) {
            std::string text = FormatPreferenceText(values_);
            if (text.size() > kMaxPreferenceFileBytes)
                throw std::runtime_error(fmt::format("the preferences take {} bytes, more than the {} a preference "
                                                     "file may hold",
                                                     text.size(), kMaxPreferenceFileBytes));
            fileBytes_ = text.size();
            journalLines_ = 0;
            journalBytes_ = 0;
            journalHolds_ = false;
            if (removeJournal) journalOnDisk_ = false;
            rewriteDue_ = false;
            Writer().Rewrite(std::move(text), true, removeJournal);
        }
    } catch (const std::exception& e) {
        Failed(e.what());
        return false;
    }
    change_ = {};
    dirty_ = false;
    return true;
}

bool PreferenceStore::CollectFailures() {
    if (!writer_) return true;
    const std::vector<std::string> failures = writer_->TakeFailures();
    if (failures.empty()) return true;
    for (const std::string& failure : failures) Failed(failure);
    // What those commits held is pending again, as a whole file: that also
    // covers commits the writer refused after the failure.
    dirty_ = true;
    rewriteDue_ = true;
    return false;
}

void PreferenceStore::CommitInBackground() {
    CollectFailures();
    if (!dirty_) return;
    if (file_.empty()) {
        dirty_ = false;
        change_ = {};
        return;
    }
    if (readOnly_) return;
    HandOver(RewriteDue());
}

bool PreferenceStore::WaitForWrites() {
    if (!writer_) return true;
    writer_->Wait();
    const bool ok = CollectFailures();
    if (ok) lastError_.clear();
    return ok;
}

bool PreferenceStore::Commit() {
    if (file_.empty()) {
        dirty_ = false;
        change_ = {};
        return true;
    }
    if (readOnly_) return !dirty_;
    CollectFailures();
    if (dirty_) {
        HandOver(true, true);
    } else if (journalHolds_) {
        // Nothing new: the journal's commits go into the file, which then
        // holds them all again.
        try {
            std::string text = FormatPreferenceText(values_);
            fileBytes_ = text.size();
            journalLines_ = 0;
            journalBytes_ = 0;
            journalHolds_ = false;
            journalOnDisk_ = false;
            Writer().Rewrite(std::move(text), false, true);
        } catch (const std::exception& e) {
            Failed(e.what());
        }
    } else if (journalOnDisk_) {
        journalOnDisk_ = false;
        Writer().RemoveJournal();
    }
    const bool written = WaitForWrites();
    return written && !dirty_;
}

}  // namespace host
