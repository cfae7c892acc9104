#include "host/prefs/preference_journal.h"

#include <optional>

#include <nlohmann/json.hpp>

namespace host::detail {

namespace {
using Json = nlohmann::json;

constexpr const char* kJournalFormat = "numbercubes-preferences-journal";
constexpr std::int64_t kJournalVersion = 1;

// The file a start line names, or nothing when the line is not one.
std::optional<PreferenceFileIdentity> ReadStart(std::string_view line) {
    try {
        const Json doc = Json::parse(line);
        if (!doc.is_object() || doc.value("format", "") != kJournalFormat || doc.value("version", 0) != kJournalVersion)
            return std::nullopt;
        const Json& follows = doc.at("follows");
        return PreferenceFileIdentity{follows.at("device").get<std::uint64_t>(), follows.at("inode").get<std::uint64_t>()};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A change applied, or false when the line is not one.
bool ApplyLine(std::string_view line, PreferenceValues& values) {
    ParsedPreferences parsed;
    Json doc;
    try {
        parsed = ParsePreferenceText(line);
        doc = Json::parse(line);
    } catch (const std::exception&) {
        return false;
    }
    if (!parsed.badEntries.empty()) return false;  // never written so: not a line of ours
    const auto cleared = doc.find("cleared");
    if (cleared != doc.end() && !cleared->is_boolean()) return false;
    const auto deleted = doc.find("deleted");
    if (deleted != doc.end()) {
        if (!deleted->is_array()) return false;
        for (const Json& key : *deleted)
            if (!key.is_string()) return false;
    }
    if (cleared != doc.end() && cleared->get<bool>()) values.clear();
    if (deleted != doc.end())
        for (const Json& key : *deleted) values.erase(key.get<std::string>());
    for (auto& [key, value] : parsed.values) values.insert_or_assign(key, std::move(value));
    return true;
}
}  // namespace

std::string FormatJournalStart(PreferenceFileIdentity file) {
    const Json doc = {{"format", kJournalFormat},
                      {"version", kJournalVersion},
                      {"follows", {{"device", file.device}, {"inode", file.inode}}}};
    return doc.dump() + "\n";
}

std::string FormatJournalLine(const PreferenceChange& change) {
    return FormatPreferenceLine(change.set, change.deleted, change.cleared) + "\n";
}

JournalReplay ReplayJournal(std::string_view text, PreferenceValues& values, PreferenceFileIdentity file) {
    JournalReplay replay;
    text = text.substr(0, text.find('\0'));  // what follows is the file's unused room
    replay.empty = text.empty();
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
        replay.unfinished = !text.empty();
        return replay;
    }
    const std::optional<PreferenceFileIdentity> follows = ReadStart(text.substr(0, end));
    if (!follows) {
        replay.damaged = true;
        return replay;
    }
    if (*follows != file) return replay;  // it follows an earlier file, which this one holds
    replay.follows = true;
    std::size_t start = end + 1;
    while (start < text.size()) {
        end = text.find('\n', start);
        if (end == std::string_view::npos) {
            replay.unfinished = true;  // the last append did not finish
            break;
        }
        if (!ApplyLine(text.substr(start, end - start), values)) {
            replay.damaged = true;
            break;
        }
        ++replay.applied;
        start = end + 1;
    }
    return replay;
}

}  // namespace host::detail
