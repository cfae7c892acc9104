#pragma once

// The preference file's text: a JSON object
//   {"format": "numbercubes-preferences", "version": 1,
//    "values": {"level": {"int": 3}, "volume": {"float": 0.5}, "name": {"string": "Ada"}},
//    "commit": 41}
// Floats that JSON cannot spell are written as the strings "nan", "inf" and "-inf".
// "commit" numbers the last commit the file holds, so that the journal's
// records up to it are known to be in the file already; files written before
// the journal have none (read as 0).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace host {

using PreferenceValue = std::variant<std::int32_t, float, std::string>;
using PreferenceValues = std::map<std::string, PreferenceValue, std::less<>>;

// The largest preference file read or written. Progress takes a few hundred
// bytes; anything near this is not a file the game wrote.
inline constexpr std::size_t kMaxPreferenceFileBytes = std::size_t{16} << 20;

// The text is not a preference file at all (not JSON, another format or
// version, no values): nothing in it can be trusted.
class PreferenceFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct BadPreferenceEntry {
    std::string key;
    std::string problem;
};

struct ParsedPreferences {
    PreferenceValues values;                 // every entry that reads as a value
    std::vector<BadPreferenceEntry> badEntries;  // the others, in key order
    std::uint64_t commit = 0;                // the last commit the file holds
};

// Reads a preference file's text; throws PreferenceFormatError. A bad entry
// costs only itself.
ParsedPreferences ParsePreferenceText(std::string_view text);

// At least the bytes an entry takes in the file's text (its escapes
// counted, an unknown float's digits not); the sum over a state's entries
// tells, without writing the text, that it cannot fit in a file.
std::size_t FormattedEntryBytesAtLeast(std::string_view key, const PreferenceValue& value);

// The file's text for these values, holding commits up to `commit` (which
// ParsePreferenceText reads back exactly). Commit 0 writes no number.
std::string FormatPreferenceText(const PreferenceValues& values, std::uint64_t commit = 0);

}  // namespace host
