// The preference file reader on arbitrary text, and the store on such a
// file. Whatever reads must write back and read again unchanged.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "host/log/log.h"
#include "host/prefs/preference_format.h"
#include "host/prefs/preference_store.h"

namespace {
void CheckRoundTrip(std::string_view text) {
    host::ParsedPreferences parsed;
    try {
        parsed = host::ParsePreferenceText(text);
    } catch (const host::PreferenceFormatError&) {
        return;
    }
    const std::string written = host::FormatPreferenceText(parsed.values);
    const host::ParsedPreferences again = host::ParsePreferenceText(written);
    if (!again.badEntries.empty() || host::FormatPreferenceText(again.values) != written) std::abort();
}

// The whole start-up path of the store, on a file in memory-backed storage
// when there is some (its copies aside are synced to disk).
void LoadAsTheStoreDoes(std::string_view text) {
    namespace fs = std::filesystem;
    static const fs::path folder = [] {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        return base / ("numbercubes-fuzz-prefs-" + std::to_string(::getpid()));
    }();
    fs::remove_all(folder);
    fs::create_directories(folder);
    {
        std::ofstream out(folder / "preferences.json", std::ios::binary);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    {
        host::Log log(false);
        host::PreferenceStore store(log, folder / "preferences.json");
        store.SetInt("fuzz", 1);
        if (store.GetInt("fuzz") != 1) std::abort();
    }  // the commit at its end writes the file again
    fs::remove_all(folder);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckRoundTrip(text);
    LoadAsTheStoreDoes(text);
    return 0;
}
