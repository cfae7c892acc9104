// The preference journal's reader on arbitrary bytes, and the store starting
// on them beside a preference file. What replays is exactly what the valid
// records hold, and the store goes on committing after whatever it found.
#include <unistd.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <variant>

#include "host/log/log.h"
#include "host/prefs/preference_journal.h"
#include "host/prefs/preference_store.h"

namespace {

void CheckReplay(std::string_view journal, std::uint64_t fileCommit) {
    host::PreferenceValues values{{"level", std::int32_t{1}}};
    const host::JournalReplay replay = host::ReplayJournal(journal, fileCommit, values);
    if (replay.validBytes > journal.size() || replay.lastCommit != fileCommit + replay.replayed) std::abort();
    // The valid records alone replay the same, and end cleanly.
    host::PreferenceValues again{{"level", std::int32_t{1}}};
    const host::JournalReplay prefix = host::ReplayJournal(journal.substr(0, replay.validBytes), fileCommit, again);
    if (prefix.end != host::JournalReplay::End::Clean || prefix.lastCommit != replay.lastCommit ||
        prefix.replayed != replay.replayed || prefix.validBytes != replay.validBytes)
        std::abort();
    if (again.size() != values.size()) std::abort();
    for (auto a = again.begin(), b = values.begin(); a != again.end(); ++a, ++b) {
        // Floats compare by their bits: a replayed NaN is the NaN written.
        if (a->first != b->first || a->second.index() != b->second.index()) std::abort();
        if (const float* f = std::get_if<float>(&a->second)) {
            if (std::bit_cast<std::uint32_t>(*f) != std::bit_cast<std::uint32_t>(std::get<float>(b->second)))
                std::abort();
        } else if (a->second != b->second) {
            std::abort();
        }
    }
}

// The store's start-up on a file holding commit 1 and this journal, a
// commit, and a second start that must find it.
void StartTheStoreOn(std::string_view journal) {
    namespace fs = std::filesystem;
    static const fs::path folder = [] {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        return base / ("numbercubes-fuzz-journal-" + std::to_string(::getpid()));
    }();
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "preferences.json";
    {
        std::ofstream(file) << R"({"format":"numbercubes-preferences","version":1,"commit":1,)"
                            << R"("values":{"level":{"int":1}}})";
        std::ofstream out(file.string() + ".journal", std::ios::binary);
        out.write(journal.data(), static_cast<std::streamsize>(journal.size()));
    }
    {
        host::Log log(false);
        host::PreferenceStore store(log, file);
        store.SetJournalLimitForTesting(std::size_t{1} << 20);
        store.SetString("fuzz", "after");
        if (!store.Flush()) std::abort();
        host::Log again(false);
        if (host::PreferenceStore(again, file).GetString("fuzz") != "after") std::abort();
    }
    fs::remove_all(folder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view journal(reinterpret_cast<const char*>(data), size);
    CheckReplay(journal, 0);
    CheckReplay(journal, 1);
    StartTheStoreOn(journal);
    return 0;
}
