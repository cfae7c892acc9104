// A durable commit of the game's three progress keys: the preference store
// (journal record, synced by its writer thread) beside SQLite doing the same
// three keys in one transaction with WAL and synchronous=FULL, both in one
// temporary folder. Reported per commit: the time from the first set to
// durable, the time the frame's thread spends, syncs and allocations.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "host/log/log.h"
#include "host/prefs/preference_store.h"
#include "support/allocation_counter.h"

namespace {

std::atomic<std::size_t> g_syncs = 0;
// Syncs made on the thread that runs the benchmark (the frame's thread).
thread_local std::size_t t_syncs = 0;
std::atomic<std::size_t> g_sqliteAllocations = 0;

}  // namespace

// Every sync of this program, the store's and SQLite's, is counted on its way
// to the C library.
extern "C" int fsync(int fd) {
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    ++g_syncs;
    ++t_syncs;
    return real(fd);
}
extern "C" int fdatasync(int fd) {
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fdatasync"));
    ++g_syncs;
    ++t_syncs;
    return real(fd);
}

namespace {

namespace fs = std::filesystem;

const char* const kKeys[] = {"Lumfield.Ostrel.Common__LastSuccessfulLevelIndex",
                             "Lumfield.Ostrel.Common__DidCompleteAtLeastOnce",
                             "Lumfield.Ostrel.Common__LastSuccessfulVirtualLevelIndex"};

// A fresh folder under the temporary folder (TMPDIR), removed afterwards;
// both sides write there, so both meet the same file system.
class Folder {
public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "numbercubes-prefs-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~Folder() { fs::remove_all(path_); }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// The values of commit n.
void SetProgress(host::PreferenceStore& store, std::int32_t n) {
    store.SetInt(kKeys[0], n);
    store.SetInt(kKeys[1], n & 1);
    store.SetInt(kKeys[2], n + 1);
}

// Per commit: syncs in all, syncs on the calling thread, allocations (the
// store's writer thread and SQLite's allocator included).
class Counts {
public:
    Counts()
        : syncs_(g_syncs), callerSyncs_(t_syncs), allocations_(bench_support::AllocationCount()),
          sqlite_(g_sqliteAllocations) {}
    void Report(benchmark::State& state) const {
        const auto per = [&](double count) { return benchmark::Counter(count / static_cast<double>(state.iterations())); };
        state.counters["syncs"] = per(static_cast<double>(g_syncs - syncs_));
        state.counters["caller_syncs"] = per(static_cast<double>(t_syncs - callerSyncs_));
        state.counters["allocs"] = per(static_cast<double>(bench_support::AllocationCount() - allocations_ +
                                                           g_sqliteAllocations - sqlite_));
    }

private:
    std::size_t syncs_, callerSyncs_, allocations_, sqlite_;
};

// From the first set to durable: the frame's sets, its commit and a wait for
// the writer (what exit and focus loss do).
void BM_PreferenceCommit_Durable(benchmark::State& state) {
    Folder folder;
    host::Log log(false);
    host::PreferenceStore store(log, folder.Path() / "preferences.json");
    std::int32_t n = 0;
    SetProgress(store, ++n);
    store.Flush();
    const Counts counts;
    for (auto _ : state) {
        SetProgress(store, ++n);
        if (!store.Flush()) state.SkipWithError("the commit failed");
    }
    counts.Report(state);
}
BENCHMARK(BM_PreferenceCommit_Durable)->UseRealTime();

// What the frame's thread spends: the sets and the commit that queues them.
// The writer is waited for outside the timing, as frames come far apart.
void BM_PreferenceCommit_FrameThread(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Folder folder;
    host::Log log(false);
    host::PreferenceStore store(log, folder.Path() / "preferences.json");
    std::int32_t n = 0;
    SetProgress(store, ++n);
    store.Flush();
    const Counts counts;
    for (auto _ : state) {
        const auto start = Clock::now();
        SetProgress(store, ++n);
        store.Commit();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        store.Flush();
    }
    counts.Report(state);
}
BENCHMARK(BM_PreferenceCommit_FrameThread)->UseManualTime();

// The same values set again: nothing is marked, nothing committed.
void BM_PreferenceCommit_SameValuesAgain(benchmark::State& state) {
    Folder folder;
    host::Log log(false);
    host::PreferenceStore store(log, folder.Path() / "preferences.json");
    SetProgress(store, 7);
    store.Flush();
    const Counts counts;
    for (auto _ : state) {
        SetProgress(store, 7);
        store.Commit();
    }
    if (store.IsDirty()) state.SkipWithError("the same values marked the store");
    counts.Report(state);
}
BENCHMARK(BM_PreferenceCommit_SameValuesAgain);

// Every commit written as a whole new file (temporary file, sync, rename,
// folder sync), as the store did before its journal; now the compaction.
void BM_PreferenceCommit_WholeFileDurable(benchmark::State& state) {
    Folder folder;
    host::Log log(false);
    host::PreferenceStore store(log, folder.Path() / "preferences.json");
    store.SetJournalLimitForTesting(0);
    std::int32_t n = 0;
    const Counts counts;
    for (auto _ : state) {
        SetProgress(store, ++n);
        if (!store.Flush()) state.SkipWithError("the commit failed");
    }
    counts.Report(state);
}
BENCHMARK(BM_PreferenceCommit_WholeFileDurable)->UseRealTime();

// SQLite's allocations, counted through its own allocator hooks.
sqlite3_mem_methods g_sqliteDefault;
void* CountedMalloc(int size) {
    ++g_sqliteAllocations;
    return g_sqliteDefault.xMalloc(size);
}
void* CountedRealloc(void* p, int size) {
    ++g_sqliteAllocations;
    return g_sqliteDefault.xRealloc(p, size);
}
void CountSqliteAllocations() {
    static const bool done = [] {
        sqlite3_config(SQLITE_CONFIG_GETMALLOC, &g_sqliteDefault);
        sqlite3_mem_methods counted = g_sqliteDefault;
        counted.xMalloc = CountedMalloc;
        counted.xRealloc = CountedRealloc;
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &counted) == SQLITE_OK;
    }();
    if (!done) throw std::runtime_error("cannot count SQLite's allocations");
}

void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
}

// The same three keys in one transaction: WAL, synchronous=FULL (the WAL is
// synced at every commit), a key-value table with the key as primary key.
void BM_SqliteWalFull_Durable(benchmark::State& state) {
    CountSqliteAllocations();
    Folder folder;
    sqlite3* db = nullptr;
    if (sqlite3_open((folder.Path() / "preferences.sqlite").c_str(), &db) != SQLITE_OK) {
        state.SkipWithError("cannot open the database");
        return;
    }
    Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
             "CREATE TABLE preferences(key TEXT PRIMARY KEY, value) WITHOUT ROWID;");
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO preferences(key, value) VALUES(?, ?)", -1, &upsert, nullptr);
    std::int32_t n = 0;
    const auto commit = [&] {
        ++n;
        const std::int32_t values[] = {n, n & 1, n + 1};
        Exec(db, "BEGIN");
        for (int k = 0; k < 3; ++k) {
            sqlite3_bind_text(upsert, 1, kKeys[k], -1, SQLITE_STATIC);
            sqlite3_bind_int(upsert, 2, values[k]);
            if (sqlite3_step(upsert) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
            sqlite3_reset(upsert);
        }
        Exec(db, "COMMIT");
    };
    commit();
    const Counts counts;
    for (auto _ : state) commit();
    counts.Report(state);
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteWalFull_Durable)->UseRealTime();

}  // namespace
