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
// bytes they write and their sync has no size to record. Nothing at the path
// but a regular file is ever opened; a link there is refused, not followed.
// Every failure throws std::runtime_error.
class JournalFile {
public:
    // `validBytes`: how much of the file at start-up was whole records; what
    // lies after it (a torn record) is cut off before the first append.
    JournalFile(std::filesystem::path path, std::size_t validBytes);

    // Writes `record` after the last one and syncs it. `written` runs between
    // the write and the sync (tests interrupt there). On failure, the record
    // is taken off again as far as the file allows.
    void Append(std::string_view record, const std::function<void()>& written);

    // Empties the journal (its records are in the preference file now).
    void Clear();

    // Opens (or creates) the file and cuts off what follows the valid
    // records; the first append does this itself.
    void Open();

    std::size_t Size() const { return end_; }

private:
    std::filesystem::path path_;
    FileDescriptor fd_;
    std::size_t end_;             // the end of the last record
    std::size_t allocated_ = 0;   // the file's length: zeros from end_ on
};

}  // namespace host::detail
