/*
 * Encodes each commit as one binary record and replays such records over the values read from the
 * preference file. The writer leaves gaps for the length, checksum and change count, which Finish
 * fills once they are known. Replay walks the records front to back: it checks each one's length
 * and checksum, decodes the whole payload, checks the commit number, and only then touches the
 * values, so a bad record changes nothing. Writer and decoder spell out the same layout separately
 * and must be changed together.
 */
#include "host/prefs/preference_journal.h"

#include <zlib.h>

#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

namespace host {

namespace {

constexpr std::size_t kHeaderBytes = 8;
constexpr std::uint8_t kDeletedAll = 1;
enum Kind : std::uint8_t { kDeleted = 0, kInt = 1, kFloat = 2, kString = 3 };

void PutU32(std::string& out, std::uint32_t v) {
    const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    out.append(bytes, 4);
}

void PutU64(std::string& out, std::uint64_t v) {
    PutU32(out, static_cast<std::uint32_t>(v));
    PutU32(out, static_cast<std::uint32_t>(v >> 32));
}

void PutU32At(std::string& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}

std::uint32_t GetU32(const char* p) {
    // Read through unsigned char, since a signed char of 0x80 or more would sign-extend into the
    // higher bytes. The caller ensures that four bytes are there.
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t{u[0]} | std::uint32_t{u[1]} << 8 | std::uint32_t{u[2]} << 16 | std::uint32_t{u[3]} << 24;
}

// The CRC-32 of a record's length field and its payload, which lie apart.
std::uint32_t RecordChecksum(const char* length, std::string_view payload) {
    // Feeding the running value on gives the checksum of both parts as if joined. Covering the
    // length means that damage to it is noticed too.
    uLong crc = ::crc32(0L, Z_NULL, 0);
    crc = ::crc32(crc, reinterpret_cast<const Bytef*>(length), 4);
    // A payload is at most 16 MiB, well within what one call takes.
    crc = ::crc32(crc, reinterpret_cast<const Bytef*>(payload.data()), static_cast<uInt>(payload.size()));
    return static_cast<std::uint32_t>(crc);
}

// Reads a payload front to back; any read past its end fails the record.
class PayloadReader {
public:
    explicit PayloadReader(std::string_view bytes) : rest_(bytes) {}
    std::optional<std::uint32_t> U32() {
        if (rest_.size() < 4) return std::nullopt;
        const std::uint32_t v = GetU32(rest_.data());
        rest_.remove_prefix(4);
        return v;
    }
    std::optional<std::uint64_t> U64() {
        const auto low = U32();
        const auto high = low ? U32() : std::nullopt;
        if (!high) return std::nullopt;
        return std::uint64_t{*low} | std::uint64_t{*high} << 32;
    }
    std::optional<std::uint8_t> U8() {
        if (rest_.empty()) return std::nullopt;
        const auto v = static_cast<std::uint8_t>(rest_[0]);
        rest_.remove_prefix(1);
        return v;
    }
    std::optional<std::string_view> Bytes() {
        const auto length = U32();
        // Checked against what is left before the view is made, so a damaged length cannot reach
        // past the payload; a length of 0 gives an empty view.
        if (!length || *length > rest_.size()) return std::nullopt;
        const std::string_view v = rest_.substr(0, *length);
        rest_.remove_prefix(*length);
        return v;
    }
    bool AtEnd() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

// The key is a view into the journal text, which must outlive the change; a string value is a
// copy.
struct Change {
    std::string_view key;
    std::optional<PreferenceValue> value;  // none: deleted
};

struct Record {
    std::uint64_t commit = 0;
    bool deletedAll = false;
    std::vector<Change> changes;
};

// The record's content, or what is wrong with it.
std::variant<Record, std::string> DecodePayload(std::string_view payload) {
    PayloadReader in(payload);
    Record record;
    const auto commit = in.U64();
    const auto flags = in.U8();
    const auto count = in.U32();
    // One test serves the three reads: whichever fails, the record is refused before any value is
    // used. Together they take 8 + 1 + 4 = 13 bytes.
    if (!commit || !flags || !count) return std::string("its header is cut short");
    if ((*flags & ~kDeletedAll) != 0) return fmt::format("its flags {:#x} are unknown", *flags);
    // The preference file cannot hold a larger number, so no store makes one.
    if (*commit > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return fmt::format("its commit number {} is out of range", *commit);
    record.commit = *commit;
    record.deletedAll = (*flags & kDeletedAll) != 0;
    // No memory is reserved from the count: one that is too large just runs into the payload's end
    // and fails there.
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto kind = in.U8();
        const auto key = kind ? in.Bytes() : std::nullopt;
        if (!key) return std::string("a change is cut short");
        // Starts as a deletion; kDeleted takes none of the branches below and stays one.
        Change change{*key, std::nullopt};
        if (*kind == kInt || *kind == kFloat) {
            const auto bits = in.U32();
            if (!bits) return std::string("a change is cut short");
            if (*kind == kInt) change.value = static_cast<std::int32_t>(*bits);
            else change.value = std::bit_cast<float>(*bits);
        } else if (*kind == kString) {
            const auto text = in.Bytes();
            if (!text) return std::string("a change is cut short");
            change.value = std::string(*text);
        } else if (*kind != kDeleted) {
            return fmt::format("a change's kind {} is unknown", *kind);
        }
        record.changes.push_back(std::move(change));
    }
    if (!in.AtEnd()) return std::string("bytes follow its last change");
    return record;
}

// The clearing comes first, as the changes were made after it, and later changes of a key override
// earlier ones. Values are moved out, so a record can be applied only once.
void Apply(Record& record, PreferenceValues& values) {
    if (record.deletedAll) values.clear();
    for (Change& change : record.changes) {
        if (!change.value) {
            if (auto it = values.find(change.key); it != values.end()) values.erase(it);
        } else if (auto it = values.find(change.key); it != values.end()) {
            it->second = std::move(*change.value);
        } else {
            values.emplace(std::string(change.key), std::move(*change.value));
        }
    }
}

// The payload of the record at the start of `bytes` when it is whole and its
// checksum holds.
std::optional<std::string_view> WholeRecordAt(std::string_view bytes) {
    if (bytes.size() < kHeaderBytes) return std::nullopt;
    const std::uint32_t length = GetU32(bytes.data());
    // The subtraction cannot wrap after the size test above. A length of 0 is what zeroed space
    // reads as, and no record has it.
    if (length == 0 || length > bytes.size() - kHeaderBytes) return std::nullopt;
    const std::string_view payload = bytes.substr(kHeaderBytes, length);
    if (RecordChecksum(bytes.data(), payload) != GetU32(bytes.data() + 4)) return std::nullopt;
    return payload;
}

bool AllZero(std::string_view bytes) {
    for (char c : bytes)
        if (c != 0) return false;
    return true;
}

}  // namespace

JournalRecordWriter::JournalRecordWriter(std::uint64_t commit, bool deletedAll) {
    bytes_.reserve(256);  // a commit of a few keys, in one allocation
    bytes_.append(kHeaderBytes, '\0');  // length and checksum, filled in by Finish
    PutU64(bytes_, commit);
    bytes_.push_back(static_cast<char>(deletedAll ? kDeletedAll : 0));
    PutU32(bytes_, 0);  // the change count, filled in by Finish
}

// Must be followed by the value bytes the kind calls for, as the decoder finds the next change by
// reading past them. A key set twice counts as two changes.
void JournalRecordWriter::AppendKey(std::uint8_t kind, std::string_view key) {
    bytes_.push_back(static_cast<char>(kind));
    PutU32(bytes_, static_cast<std::uint32_t>(key.size()));
    bytes_.append(key);
    ++changes_;
}

void JournalRecordWriter::Set(std::string_view key, const PreferenceValue& value) {
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::int32_t>) {
                AppendKey(kInt, key);
                PutU32(bytes_, static_cast<std::uint32_t>(v));
            } else if constexpr (std::is_same_v<V, float>) {
                AppendKey(kFloat, key);
                PutU32(bytes_, std::bit_cast<std::uint32_t>(v));
            } else {
                AppendKey(kString, key);
                PutU32(bytes_, static_cast<std::uint32_t>(v.size()));
                bytes_.append(v);
            }
        },
        value);
}

void JournalRecordWriter::Delete(std::string_view key) { AppendKey(kDeleted, key); }

// The order matters: the checksum covers the length and the count, so both must be in place first.
// The count sits at 8 + 8 + 1 = 17, after header, commit and flags. Commit 5 setting level to int
// 3 has a payload of 13 + 1 + 4 + 5 + 4 = 27 bytes and makes a record of 35. The buffer is moved
// out, so nothing may be added afterwards.
std::string JournalRecordWriter::Finish() {
    PutU32At(bytes_, kHeaderBytes + 8 + 1, changes_);
    PutU32At(bytes_, 0, static_cast<std::uint32_t>(bytes_.size() - kHeaderBytes));
    PutU32At(bytes_, 4, RecordChecksum(bytes_.data(), std::string_view(bytes_).substr(kHeaderBytes)));
    return std::move(bytes_);
}

JournalReplay ReplayJournal(std::string_view journal, std::uint64_t fileCommit, PreferenceValues& values) {
    JournalReplay replay;
    replay.lastCommit = fileCommit;
    std::size_t at = 0;
    // Ends the replay at the last accepted record: what was applied before stays in `values`, and
    // validBytes leaves out the record at fault.
    const auto stop = [&](JournalReplay::End end, std::string problem) {
        replay.end = end;
        replay.problem = std::move(problem);
        return replay;
    };
    while (at < journal.size()) {
        const std::string_view rest = journal.substr(at);
        // A length of 0 is no record: it is the zero fill after the last one if nothing but zeros
        // remains, else a torn header. The size test comes first so that GetU32 has its bytes.
        if (rest.size() < kHeaderBytes || GetU32(rest.data()) == 0) {
            if (AllZero(rest)) return replay;
            return stop(JournalReplay::End::TornTail, "its last record is cut short");
        }
        const std::optional<std::string_view> payload = WholeRecordAt(rest);
        if (!payload) {
            // A record that fails is torn by a crash when nothing whole
            // follows it; a whole record after it means damage in the middle.
            const std::uint64_t length = GetU32(rest.data());
            if (kHeaderBytes + length < rest.size() && WholeRecordAt(rest.substr(kHeaderBytes + length)))
                return stop(JournalReplay::End::Unusable,
                            fmt::format("the record at byte {} fails its checksum, and records follow it", at));
            return stop(JournalReplay::End::TornTail, "its last record is cut short or fails its checksum");
        }
        // The checksum held, so a payload that does not decode was written that way and is not
        // taken for a torn one.
        auto decoded = DecodePayload(*payload);
        if (auto* problem = std::get_if<std::string>(&decoded))
            return stop(JournalReplay::End::Unusable, fmt::format("the record at byte {}: {}", at, *problem));
        Record& record = std::get<Record>(decoded);
        // With the file at commit 41, records 40 and 41 are skipped and 42 is applied. Once one is
        // applied, a lower number is no leftover but a break in the sequence, hence the test of
        // `replayed`.
        if (record.commit <= fileCommit && replay.replayed == 0) {
            // Written into the file by a compaction whose journal reset was cut off.
        } else if (record.commit == replay.lastCommit + 1) {
            Apply(record, values);
            replay.lastCommit = record.commit;
            ++replay.replayed;
        } else {
            return stop(JournalReplay::End::Unusable,
                        fmt::format("the record at byte {} holds commit {}, which does not follow commit {}", at,
                                    record.commit, replay.lastCommit));
        }
        at += kHeaderBytes + payload->size();
        replay.validBytes = at;
    }
    return replay;
}

}  // namespace host
