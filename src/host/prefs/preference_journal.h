#pragma once

// The preference journal's records. The journal (`<file>.journal`) holds the
// commits made since the preference file was last written whole, one record
// each, appended and synced once per commit:
//
//   u32 payload length, u32 CRC-32 of the length and the payload, payload:
//   u64 commit number, u8 flags (1: every key was deleted first), u32 change
//   count, then per change: u8 kind (0 deleted, 1 int, 2 float, 3 string),
//   u32 key length, the key, and the value (int and float: 4 bytes; string:
//   u32 length and the bytes).
//
// All numbers are little-endian. Zero bytes after the last record (the
// journal grows in zeroed steps) end it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/prefs/preference_format.h"

namespace host {

// Builds one commit's record.
class JournalRecordWriter {
public:
    // Starts the record of `commit`; `deletedAll`: every key was deleted
    // before the changes that follow.
    JournalRecordWriter(std::uint64_t commit, bool deletedAll);
    void Set(std::string_view key, const PreferenceValue& value);
    void Delete(std::string_view key);
    // The whole record, header included; the writer is spent.
    std::string Finish();

private:
    void AppendKey(std::uint8_t kind, std::string_view key);
    std::string bytes_;
    std::uint32_t changes_ = 0;
};

// What replaying a journal onto the preference file's values did.
struct JournalReplay {
    enum class End {
        Clean,      // every byte was a record, or zeros after the last
        TornTail,   // the last record is cut short or fails its checksum:
                    // what a commit cut off by a crash leaves; dropped silently
        Unusable,   // a whole record that cannot be used (an unknown kind, or
                    // a commit that does not follow the one before), or a bad
                    // record followed by good ones: it and all after it are
                    // dropped, and `problem` says why
    };
    End end = End::Clean;
    std::string problem;
    std::uint64_t lastCommit = 0;  // the file's commit, or the last record replayed
    std::size_t replayed = 0;      // records applied
    std::size_t validBytes = 0;    // the length of the records kept (replayed or already in the file)
};

// Applies, in order, the records of `journal` that follow `fileCommit` (the
// commit the preference file holds) to `values`. Records up to `fileCommit`
// are already in the file and skipped; each record is applied whole or not
// at all.
JournalReplay ReplayJournal(std::string_view journal, std::uint64_t fileCommit, PreferenceValues& values);

}  // namespace host
