// A durable commit of three preference keys (the progress a won level
// writes), beside SQLite committing the same three keys in one transaction
// in WAL mode with synchronous=FULL, in the same folder.
//
// The folder is NC_BENCH_DIR when set, else bench-data under the current
// folder: a real disk, as a temporary file system would sync for free.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "host/log/log.h"
#include "host/prefs/preference_store.h"
#include "support/allocation_counter.h"
#include "support/sync_counter.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kKeys[] = {"Lumfield.Ostrel.Common__LastSuccessfulLevelIndex",
                                 "Lumfield.Ostrel.Common__LastSuccessfulVirtualLevelIndex",
                                 "Lumfield.Ostrel.Common__DidCompleteAtLeastOnce"};

fs::path BenchFolder(const char* name) {
    const char* configured = std::getenv("NC_BENCH_DIR");
    const fs::path folder = (configured && *configured ? fs::path(configured) : fs::current_path() / "bench-data") / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// SQLite allocates with malloc, which the counting operator new does not
// see: its allocations are counted through its own allocator hook.
std::size_t g_sqliteAllocations = 0;
sqlite3_mem_methods g_sqliteDefault{};
void* CountedMalloc(int size) {
    ++g_sqliteAllocations;
    return g_sqliteDefault.xMalloc(size);
}
void* CountedRealloc(void* p, int size) {
    ++g_sqliteAllocations;
    return g_sqliteDefault.xRealloc(p, size);
}
bool CountSqliteAllocations() {
    sqlite3_config(SQLITE_CONFIG_GETMALLOC, &g_sqliteDefault);
    sqlite3_mem_methods counted = g_sqliteDefault;
    counted.xMalloc = &CountedMalloc;
    counted.xRealloc = &CountedRealloc;
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &counted) == SQLITE_OK;
}

std::size_t Allocations() { return bench_support::AllocationCount() + g_sqliteAllocations; }

void Report(benchmark::State& state, std::size_t allocations, std::size_t syncs) {
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs"] = static_cast<double>(Allocations() - allocations) / n;
    state.counters["syncs"] = static_cast<double>(bench_support::SyncCount() - syncs) / n;
}

void BM_PreferenceCommit(benchmark::State& state) {
    const fs::path folder = BenchFolder("preferences");
    host::Log log(false);
    {
        host::PreferenceStore store(log, folder / "preferences.json");
        std::int32_t level = 0;
        const std::size_t allocations = Allocations();
        const std::size_t syncs = bench_support::SyncCount();
        for (auto _ : state) {
            ++level;
            store.SetInt(kKeys[0], level);
            store.SetInt(kKeys[1], level + 1);
            store.SetInt(kKeys[2], level & 1);
            if (!store.Commit()) state.SkipWithError("the commit failed");
        }
        Report(state, allocations, syncs);
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_PreferenceCommit)->Unit(benchmark::kMicrosecond);

// The peer: the three keys in a table, replaced in one transaction.
void BM_SqliteWalFullCommit(benchmark::State& state) {
    static const bool counted = CountSqliteAllocations();  // before SQLite's first use
    if (!counted) {
        state.SkipWithError("SQLite's allocator could not be counted");
        return;
    }
    const fs::path folder = BenchFolder("sqlite");
    sqlite3* db = nullptr;
    if (sqlite3_open((folder / "preferences.db").c_str(), &db) != SQLITE_OK) {
        state.SkipWithError("sqlite3_open failed");
        return;
    }
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                     "CREATE TABLE prefs (key TEXT PRIMARY KEY, value INTEGER);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?, ?)", -1, &put, nullptr);
    int level = 0;
    const std::size_t allocations = Allocations();
    const std::size_t syncs = bench_support::SyncCount();
    for (auto _ : state) {
        ++level;
        const int values[] = {level, level + 1, level & 1};
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int k = 0; k < 3; ++k) {
            sqlite3_bind_text(put, 1, kKeys[k], -1, SQLITE_STATIC);
            sqlite3_bind_int(put, 2, values[k]);
            if (sqlite3_step(put) != SQLITE_DONE) state.SkipWithError("the insert failed");
            sqlite3_reset(put);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("the commit failed");
    }
    Report(state, allocations, syncs);
    sqlite3_finalize(put);
    sqlite3_close(db);
    fs::remove_all(folder);
}
BENCHMARK(BM_SqliteWalFullCommit)->Unit(benchmark::kMicrosecond);

}  // namespace
