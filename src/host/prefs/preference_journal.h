#pragma once

// The preference journal: commits appended to "<file>.journal" between
// rewrites of the preference file, one line each. Its first line names the
// file it follows (a rewrite makes a new file, so a journal left behind by
// a rewrite interrupted before it could empty the journal names another
// file, and is passed over: the new file holds its commits):
//   {"format": "numbercubes-preferences-journal", "version": 1, "follows": {"device": 2049, "inode": 811}}
// Every other line is a preference document in the file's own format,
// written on one line, with what the commit removed besides what it set:
//   {"format": "numbercubes-preferences", "version": 1, "values": {"level": {"int": 4}},
//    "deleted": ["old"], "cleared": true}
// ("cleared": every earlier key went first). Loading reads the file, then
// applies the journal's lines in order, up to the zeros after the last. A
// line cut short by a kill is not valid JSON, so it is not applied; nothing
// after it is either.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/prefs/preference_format.h"

namespace host::detail {

// The journal is a file of this size, zeros after its last line: appends
// then write over blocks that are already there, and a sync writes data
// only. Commits that no longer fit go into a rewrite of the file.
inline constexpr std::size_t kJournalCapacity = 64 * 1024;
// Room kept for the journal's first line.
inline constexpr std::size_t kJournalStartReserve = 256;

// Which preference file (a device and inode) a journal follows.
struct PreferenceFileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const PreferenceFileIdentity&) const = default;
};

// One commit's change: what it set, what it deleted (after `cleared`).
struct PreferenceChange {
    bool cleared = false;
    PreferenceValues set;
    std::vector<std::string> deleted;
};

// The journal's first line, and a commit's line; newlines included.
std::string FormatJournalStart(PreferenceFileIdentity file);
std::string FormatJournalLine(const PreferenceChange& change);

struct JournalReplay {
    bool empty = true;           // nothing but zeros (or nothing at all)
    bool follows = false;        // its first line names `file`: its commits apply
    std::size_t applied = 0;     // whole commits applied
    bool unfinished = false;     // it ends in a line cut short (a kill during an append)
    bool damaged = false;        // a line that is not a commit, before the end
};

// Applies the journal's commits to `values` (a journal that follows `file`),
// in order, up to the first line that is not a whole commit.
JournalReplay ReplayJournal(std::string_view text, PreferenceValues& values, PreferenceFileIdentity file);

}  // namespace host::detail
