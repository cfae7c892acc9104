#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

#include "host/prefs/preference_file.h"

namespace host::detail {

// The journal file as the preference writer keeps it open: records are
// appended at the end of the valid ones and synced, one sync per record.
// The file grows in zeroed steps, so most appends change no more than the
// bytes they write and their sync has no size to record; on a disk with no
// room for a step, the file grows by the record alone. Nothing at the path
// but a regular file is ever opened; a link there is refused, not followed.
// Every failure throws std::runtime_error.
class JournalFile {
public:
    // `validBytes`: how much of the file at start-up was whole records; what
    // lies after it (a torn record) is cut off before the first append.
    JournalFile(std::filesystem::path path, std::size_t validBytes);

    // Writes `record` after the last one and syncs it. `written` runs between
    // the write and the sync (tests interrupt there). On failure the record
    // is taken off again: the file ends with the last whole record.
    void Append(std::string_view record, const std::function<void()>& written);

    // Empties the journal (its records are in the preference file now).
    void Clear();

    // Opens (or creates) the file and cuts off what follows the valid
    // records; the first append does this itself.
    void Open();

    std::size_t Size() const { return end_; }

private:
    // Writes the record at the end with a new zeroed step after it, up to
    // `grownTo`; false (the file as it was) when the disk has no room for it.
    bool GrowWith(std::string_view record, std::size_t grownTo);
    // Takes a failed record off again: cuts the file at `start`, or, should
    // that fail, zeros the record's bytes.
    void CutBackTo(std::size_t start, std::size_t recordBytes);

    std::filesystem::path path_;
    FileDescriptor fd_;
    std::size_t end_;             // the end of the last record
    std::size_t allocated_ = 0;   // the file's length: zeros from end_ on
};

}  // namespace host::detail
