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
#if NC_PREFERENCE_JOURNAL
#include "host/prefs/preference_journal.h"
#endif
#include "host/prefs/preference_journal_file.h"
#include "host/std_compat.h"

namespace host {

namespace {
// How many bad entries a warning names before it counts the rest.
constexpr std::size_t kBadEntriesNamed = 5;
// Nodes of changed keys kept for the next commits: more than a frame of
// this game ever changes.
constexpr std::size_t kSpareNodes = 32;
// The largest commit number the file's reader takes; the next commit is
// numbered 1 again.
constexpr std::uint64_t kLastCommitNumber = 9223372036854775807u;  // 2^63 - 1
}  // namespace

PreferenceStore::PreferenceStore(Log& log, std::filesystem::path file)
    : log_(log), file_(file.empty() ? file : detail::FollowLinks(file)) {
    if (!file_.empty()) Load();
}

PreferenceStore::~PreferenceStore() {
    if (!file_.empty() && !readOnly_) {
        Flush();
        // A clean exit leaves the whole state in the file, readable as it is.
        if (appendedThisRun_ && journalBytes_ > 0 && !dirty_) {
            needsWholeFile_ = dirty_ = true;
            Flush();
        }
    }
    writer_.reset();  // writes what is still queued, then ends its thread
}

void PreferenceStore::SetCommitHookForTesting(CommitHook hook) {
    commitHook_ = hook ? std::make_shared<const CommitHook>(std::move(hook)) : nullptr;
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

namespace {
// Equal values of one type; floats compare by their bits, so that NaN equals
// itself and 0 and -0 differ, as they are stored.
bool SameValue(const PreferenceValue& a, const PreferenceValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a)) return host::compat::BitCast<std::uint32_t>(*f) == host::compat::BitCast<std::uint32_t>(std::get<float>(b));
    return a == b;
}
}  // namespace

void PreferenceStore::CountEntry(std::string_view key, const Value& value, bool added) {
    const std::size_t bytes = FormattedEntryBytesAtLeast(key, value);
    stateBytes_ = added ? stateBytes_ + bytes : stateBytes_ - std::min(stateBytes_, bytes);
}

void PreferenceStore::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        CountEntry(key, value, true);
        values_.emplace(std::string(key), std::move(value));
    } else {
        if (SameValue(it->second, value)) return;  // nothing to write
        CountEntry(key, it->second, false);
        CountEntry(key, value, true);
        it->second = std::move(value);
    }
    MarkChanged(key);
}

void PreferenceStore::MarkChanged(std::string_view key) {
    dirty_ = true;
    if (changed_.find(key) != changed_.end()) return;
    if (spareNodes_.empty()) {
        changed_.emplace(key);
        return;
    }
    // A node of an earlier commit, with its key's buffer: no allocation.
    ChangedKeys::node_type node = std::move(spareNodes_.back());
    spareNodes_.pop_back();
    node.value().assign(key);
    changed_.insert(std::move(node));
}

void PreferenceStore::ForgetChanges() {
    while (!changed_.empty()) {
        if (spareNodes_.size() < kSpareNodes) spareNodes_.push_back(changed_.extract(changed_.begin()));
        else changed_.erase(changed_.begin());
    }
    deletedAll_ = false;
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void PreferenceStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    CountEntry(key, it->second, false);
    values_.erase(it);
    MarkChanged(key);
}

void PreferenceStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    stateBytes_ = 0;
    ForgetChanges();
    deletedAll_ = true;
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
    // A compaction killed before its rename leaves its temporary file behind.
    detail::RemoveLeftover(TemporaryFile());
    const std::optional<std::uint64_t> fileCommit = LoadFile();
#if NC_PREFERENCE_JOURNAL
    if (fileCommit) LoadJournal(*fileCommit);
#else
    // Built without the journal (the browser, whose files live in memory):
    // every commit writes the whole file.
    if (fileCommit) lastCommit_ = *fileCommit;
#endif
    stateBytes_ = 0;
    for (const auto& [key, value] : values_) CountEntry(key, value, true);
}

std::size_t PreferenceStore::QueuedWritesForTesting() const { return writer_ ? writer_->QueuedForTesting() : 0; }

namespace {
std::size_t StateBytesAtLeast(const PreferenceValues& values) {
    std::size_t bytes = 0;
    for (const auto& [key, value] : values) bytes += FormattedEntryBytesAtLeast(key, value);
    return bytes;
}

std::string TooLargeForAFile() {
    return fmt::format("the preferences take more than the {} bytes a preference file may hold",
                       kMaxPreferenceFileBytes);
}
}  // namespace

void PreferenceStore::CannotRead(const std::filesystem::path& path, std::string_view problem) {
    // Nothing here was read, so nothing here is known to be corrupt: it is
    // neither moved nor overwritten.
    readOnly_ = true;
    values_.clear();
    log_.Error(fmt::format("PreferenceStore: cannot read {} ({}); it is left as it is, and this run's "
                           "preferences will not be saved",
                           path.string(), problem));
}

std::optional<std::uint64_t> PreferenceStore::LoadFile() {
    using Status = detail::PreferenceFileRead::Status;
    const detail::PreferenceFileRead read = detail::ReadRegularFile(file_, kMaxPreferenceFileBytes);
    switch (read.status) {
        case Status::Missing: return 0;  // a fresh install, or only a journal so far
        case Status::NotRegular:
        case Status::Unreadable: CannotRead(file_, read.problem); return std::nullopt;
        case Status::TooLarge: SetAside(read.problem); return std::nullopt;
        case Status::Read: break;
    }
    try {
        ParsedPreferences parsed = ParsePreferenceText(read.text);
        if (parsed.commit > kLastCommitNumber) throw PreferenceFormatError("its commit number is out of range");
        if (StateBytesAtLeast(parsed.values) > kMaxPreferenceFileBytes) {
            // Written compactly by something else: it could never be saved.
            SetAside("its values would take more than the " + std::to_string(kMaxPreferenceFileBytes) +
                     " bytes a preference file may hold");
            return std::nullopt;
        }
        values_ = std::move(parsed.values);
        fileBytes_ = read.text.size();
        if (!parsed.badEntries.empty()) DropBadEntries(parsed.badEntries, read.text);
        return parsed.commit;
    } catch (const PreferenceFormatError& e) {
        SetAside(e.what());
        return std::nullopt;
    }
}

#if NC_PREFERENCE_JOURNAL
void PreferenceStore::LoadJournal(std::uint64_t fileCommit) {
    using Status = detail::PreferenceFileRead::Status;
    lastCommit_ = fileCommit;
    const std::filesystem::path journal = JournalFile();
    // Links are refused: the journal is only ever a file of ours.
    const detail::PreferenceFileRead read =
        detail::ReadRegularFile(journal, kMaxPreferenceFileBytes, detail::Links::Refuse);
    switch (read.status) {
        case Status::Missing: return;
        case Status::NotRegular:
        case Status::Unreadable: CannotRead(journal, read.problem); return;
        case Status::TooLarge: {
            const std::filesystem::path aside = detail::FreeSiblingName(journal, ".corrupt");
            std::error_code ec;
            std::filesystem::rename(journal, aside, ec);
            if (ec) {
                CannotRead(journal, fmt::format("{}, and it cannot be moved aside: {}", read.problem, ec.message()));
                return;
            }
            log_.Warning(fmt::format("PreferenceStore: cannot read {} ({}); moved it to {} and kept the values "
                                     "of {}",
                                     journal.string(), read.problem, aside.string(), file_.string()));
            return;
        }
        case Status::Read: break;
    }
    PreferenceValues replayed = values_;
    const JournalReplay replay = ReplayJournal(read.text, fileCommit, replayed);
    if (StateBytesAtLeast(replayed) > kMaxPreferenceFileBytes) {
        // Every later commit would fail: the journal is refused once, now.
        const std::filesystem::path aside = detail::FreeSiblingName(journal, ".corrupt");
        std::error_code ec;
        std::filesystem::rename(journal, aside, ec);
        if (ec) {
            CannotRead(journal, fmt::format("{}, and it cannot be moved aside: {}", TooLargeForAFile(), ec.message()));
            return;
        }
        log_.Warning(fmt::format("PreferenceStore: cannot use {} ({}); moved it to {} and kept the values of {}",
                                 journal.string(), TooLargeForAFile(), aside.string(), file_.string()));
        return;
    }
    values_ = std::move(replayed);
    lastCommit_ = replay.lastCommit;
    journalAtStart_ = journalBytes_ = replay.validBytes;
    if (replay.end != JournalReplay::End::Unusable) return;  // a torn tail is what a crash leaves
    std::string kept;
    try {
        const std::filesystem::path copy = detail::FreeSiblingName(journal, ".corrupt");
        detail::WriteNewFile(copy, read.text);
        kept = "the original is kept as " + copy.string();
    } catch (const std::exception& e) {
        kept = std::string("the original could not be kept: ") + e.what();
    }
    log_.Warning(fmt::format("PreferenceStore: dropped the end of {} ({}) and kept the {} commit{} before it; {}",
                             journal.string(), replay.problem, replay.replayed, replay.replayed == 1 ? "" : "s",
                             kept));
    // Cut off now, so the next start finds nothing to report even if this
    // run commits nothing. Should it fail, the first append tries again.
    try {
        detail::JournalFile(journal, replay.validBytes).Open();
    } catch (const std::exception&) {
    }
}
#endif

void PreferenceStore::SetAside(std::string_view reason) {
    values_.clear();
    // The journal's records are changes to what the file held: without the
    // file they are no state, so they go aside with it.
    std::string journalToo;
    const std::filesystem::path journal = JournalFile();
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(journal, ec))) {
        const std::filesystem::path journalAside = detail::FreeSiblingName(journal, ".corrupt");
        std::filesystem::rename(journal, journalAside, ec);
        if (ec) {
            CannotRead(journal, fmt::format("{} cannot be read ({}), and its journal cannot be moved aside: {}",
                                            file_.string(), reason, ec.message()));
            return;
        }
        journalToo = fmt::format(", its journal to {},", journalAside.string());
    }
    const std::filesystem::path aside = detail::FreeSiblingName(file_, ".corrupt");
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        log_.Warning(fmt::format("PreferenceStore: cannot read {} ({}) nor move it aside ({}){}; starting empty",
                                 file_.string(), reason, ec.message(), journalToo.empty() ? "" : " (its journal was)"));
        // The next commit writes a whole file over it.
        needsWholeFile_ = true;
        return;
    }
    log_.Warning(fmt::format("PreferenceStore: cannot read {} ({}); moved it to {}{} and started empty",
                             file_.string(), reason, aside.string(), journalToo));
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
    dirty_ = needsWholeFile_ = true;
}

bool PreferenceStore::Commit() {
    if (file_.empty()) {
        ForgetChanges();
        dirty_ = false;
        return true;
    }
    if (readOnly_) return false;
    if (writer_) TakeWriterOutcomes();
    if (!dirty_) return true;
    // The writer has a commit waiting already: these changes join the next
    // one, made once that has started.
    if (writer_ && writer_->HasQueued()) return true;
    return QueueCommit();
}

bool PreferenceStore::QueueCommit() {
    if (stateBytes_ > kMaxPreferenceFileBytes) {
        // Refused before any text is made: it would be refused after.
        ReportError(fmt::format("PreferenceStore: cannot save {}: {}", file_.string(), TooLargeForAFile()));
        return false;
    }
    // Past the last number the file may hold, the commits are numbered
    // again from 1, by a whole file.
    const bool renumber = lastCommit_ >= kLastCommitNumber;
    const std::uint64_t commit = renumber ? 1 : lastCommit_ + 1;
    if (renumber) needsWholeFile_ = true;
    detail::PreferenceWrite write;
    write.sequence = lastSequence_ + 1;
    write.hook = commitHook_;
#if !NC_PREFERENCE_JOURNAL
    needsWholeFile_ = true;
#endif
    if (!needsWholeFile_) {
#if NC_PREFERENCE_JOURNAL
        JournalRecordWriter record(commit, deletedAll_);
        for (const std::string& key : changed_) {
            if (auto it = values_.find(key); it != values_.end()) record.Set(key, it->second);
            else record.Delete(key);
        }
        write.bytes = record.Finish();
        // The journal stays well within what a start reads; past its limit
        // the whole file is written instead.
        // A limit of at least the file's size keeps the bytes written per
        // commit, compactions included, within twice the journal's.
        const std::size_t limit =
            journalLimit_ == 0 ? 0 : std::min(kMaxPreferenceFileBytes, std::max(journalLimit_, fileBytes_));
        if (journalBytes_ + write.bytes.size() > limit) needsWholeFile_ = true;
#endif
    }
    if (needsWholeFile_) {
        write.kind = detail::PreferenceWrite::Kind::Replace;
        try {
            // A renumbering first makes the file hold every commit under the
            // last number (the journal's records are then all in it, and it
            // is emptied); only then does the file numbered 1 replace it.
            write.bytes = FormatPreferenceText(values_, renumber ? lastCommit_ : commit);
            if (renumber) write.renumbered = FormatPreferenceText(values_, commit);
        } catch (const std::exception& e) {
            ReportError(fmt::format("PreferenceStore: cannot save {}: {}", file_.string(), e.what()));
            return false;
        }
        if (write.bytes.size() > kMaxPreferenceFileBytes) {
            ReportError(fmt::format("PreferenceStore: cannot save {}: {}", file_.string(), TooLargeForAFile()));
            return false;
        }
        fileBytes_ = write.bytes.size();
        journalBytes_ = 0;
    } else {
        journalBytes_ += write.bytes.size();
        appendedThisRun_ = true;
    }
    if (!writer_)
        writer_ = std::make_unique<detail::PreferenceWriter>(file_, TemporaryFile(), JournalFile(), journalAtStart_);
    writer_->Queue(std::move(write));
    lastCommit_ = commit;
    ++lastSequence_;
    ForgetChanges();
    dirty_ = needsWholeFile_ = false;
    return true;
}

std::uint64_t PreferenceStore::TakeWriterOutcomes() {
    detail::PreferenceWriter::Outcomes outcomes = writer_->TakeOutcomes();
    const auto recovered = [&] {
        if (outcomes.lastSucceeded <= lastFailed_) return;
        lastError_.clear();
        if (durabilityLost_)
            log_.Info(fmt::format("PreferenceStore: saved {} again; every change is on the disk", file_.string()));
        durabilityLost_ = false;
    };
    if (outcomes.failures.empty()) {
        recovered();
        return 0;
    }
    for (const auto& failure : outcomes.failures) {
        if (failure.message.empty() || durabilityLost_) continue;
        // Once, until a write succeeds: a full disk fails every commit.
        log_.Error(fmt::format("PreferenceStore: cannot save {}: {}; the changes are kept in memory only, and each "
                               "later commit tries again to save them",
                               file_.string(), failure.message));
        durabilityLost_ = true;
    }
    lastFailed_ = outcomes.failures.back().sequence;
    recovered();
    // What the journal holds is no longer known: everything since the last
    // durable state goes again, as a whole file.
    dirty_ = needsWholeFile_ = true;
    return outcomes.failures.front().sequence;
}

void PreferenceStore::ReportError(const std::string& message) {
    // A failing disk would otherwise repeat the same line every frame.
    if (message != lastError_) log_.Error(message);
    lastError_ = message;
}

bool PreferenceStore::Flush() {
    if (file_.empty() || readOnly_) return Commit();
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Changes held back behind a queued commit go once it is written.
        if (dirty_ && writer_ && writer_->HasQueued()) writer_->WaitFor(lastSequence_);
        const std::uint64_t before = lastSequence_;  // writes queued before this attempt
        if (!Commit()) return false;
        if (!writer_) return !dirty_;
        writer_->WaitFor(lastSequence_);
        const std::uint64_t firstFailed = TakeWriterOutcomes();
        if (firstFailed == 0) return !dirty_;
        // A commit queued before this one failed (and this one waited on it):
        // this attempt wrote nothing of its own, so one more is made.
        if (firstFailed > before) return false;
    }
    return false;
}

}  // namespace host
