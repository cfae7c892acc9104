// A durable commit of the game's three progress keys: the preference store
// (a journal record, synced by its writer thread) beside SQLite committing
// the same three keys in one transaction with WAL and synchronous=FULL, in
// one folder. Reported per commit: the time from the first set to durable,
// the time the frame's thread spends, the CPU time the thread waiting for a
// durable commit spends (beside SQLite's caller, which syncs itself), syncs
// (all, and on the caller's thread) and allocations (the writer thread's and
// SQLite's included).
//
// The folder is NC_BENCH_DIR when set, else bench-data under the current
// folder: a real disk, as a temporary file system would sync for free.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <time.h>

#include "host/log/log.h"
#include "host/prefs/preference_store.h"
#include "support/allocation_counter.h"
#include "support/sync_counter.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kKeys[] = {"Lumfield.Ostrel.Common__LastSuccessfulLevelIndex",
                                 "Lumfield.Ostrel.Common__LastSuccessfulVirtualLevelIndex",
                                 "Lumfield.Ostrel.Common__DidCompleteAtLeastOnce"};

// An empty folder for one benchmark, removed again when it ends; every
// benchmark's folder lies in the same one, so all meet the same disk.
class BenchFolder {
public:
    explicit BenchFolder(const char* name) {
        const char* configured = std::getenv("NC_BENCH_DIR");
        path_ = (configured && *configured ? fs::path(configured) : fs::current_path() / "bench-data") / name;
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~BenchFolder() { fs::remove_all(path_); }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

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

// Counts from its making to Report, per iteration.
class Counts {
public:
    Counts()
        : allocations_(Allocations()), syncs_(bench_support::SyncCount()),
          callerSyncs_(bench_support::SyncCountOnThisThread()) {}
    void Report(benchmark::State& state) const {
        const double n = static_cast<double>(state.iterations());
        state.counters["allocs"] = static_cast<double>(Allocations() - allocations_) / n;
        state.counters["syncs"] = static_cast<double>(bench_support::SyncCount() - syncs_) / n;
        state.counters["caller_syncs"] =
            static_cast<double>(bench_support::SyncCountOnThisThread() - callerSyncs_) / n;
    }

private:
    std::size_t allocations_, syncs_, callerSyncs_;
};

// The CPU time this thread has used, in seconds.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The values of commit n.
void SetProgress(host::PreferenceStore& store, std::int32_t n) {
    store.SetInt(kKeys[0], n);
    store.SetInt(kKeys[1], n + 1);
    store.SetInt(kKeys[2], n & 1);
}

// Times durable commits of fresh values, one each round, in a store of its
// own folder; with wholeFile, each is written as a whole new file.
void TimeDurableCommits(benchmark::State& state, const char* folderName, bool wholeFile) {
    const BenchFolder folder(folderName);
    host::Log log(false);
    host::PreferenceStore store(log, folder.Path() / "preferences.json");
    std::int32_t n = 0;
    if (wholeFile) {
        store.SetJournalLimitForTesting(0);
    } else {
        SetProgress(store, ++n);
        store.Flush();
    }
    const Counts counts;
    for (auto _ : state) {
        SetProgress(store, ++n);
        if (!store.Flush()) state.SkipWithError("the commit failed");
    }
    counts.Report(state);
}

// From the first set to durable: a frame's sets, its commit, and the wait
// for the writer that exit and focus loss make.
void BM_PreferenceCommit(benchmark::State& state) { TimeDurableCommits(state, "preferences", false); }
BENCHMARK(BM_PreferenceCommit)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What the frame's thread spends: the sets and the commit that queues them.
// The writer is waited for outside the timing, as frames come far apart.
void BM_PreferenceCommit_FrameThread(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const BenchFolder folder("preferences-frame");
    host::Log log(false);
    host::PreferenceStore store(log, folder.Path() / "preferences.json");
    std::int32_t n = 0;
    SetProgress(store, ++n);
    store.Flush();
    const Counts counts;
    for (auto _ : state) {
        const auto start = Clock::now();
        SetProgress(store, ++n);
        if (!store.Commit()) state.SkipWithError("the commit failed");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        store.Flush();
    }
    counts.Report(state);
}
BENCHMARK(BM_PreferenceCommit_FrameThread)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The CPU time of the thread that waits for a durable commit: its sets, its
// commit and its wait (asleep until the writer's sync ends).
void BM_PreferenceCommit_WaitingThreadCpu(benchmark::State& state) {
    const BenchFolder folder("preferences-cpu");
    host::Log log(false);
    host::PreferenceStore store(log, folder.Path() / "preferences.json");
    std::int32_t n = 0;
    SetProgress(store, ++n);
    store.Flush();
    const Counts counts;
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        SetProgress(store, ++n);
        if (!store.Flush()) state.SkipWithError("the commit failed");
        state.SetIterationTime(ThreadCpuSeconds() - start);
    }
    counts.Report(state);
}
BENCHMARK(BM_PreferenceCommit_WaitingThreadCpu)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The same values set again: nothing is marked, nothing committed.
void BM_PreferenceCommit_SameValuesAgain(benchmark::State& state) {
    const BenchFolder folder("preferences-same");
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
// folder sync), as the store did before its journal: now its compaction.
void BM_PreferenceCommit_WholeFile(benchmark::State& state) { TimeDurableCommits(state, "preferences-whole", true); }
BENCHMARK(BM_PreferenceCommit_WholeFile)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The peer: the three keys in a table, replaced in one transaction, synced
// by the caller.
void BM_SqliteWalFullCommit(benchmark::State& state) {
    static const bool counted = CountSqliteAllocations();  // before SQLite's first use
    if (!counted) {
        state.SkipWithError("SQLite's allocator could not be counted");
        return;
    }
    const BenchFolder folder("sqlite");
    sqlite3* db = nullptr;
    if (sqlite3_open((folder.Path() / "preferences.db").c_str(), &db) != SQLITE_OK) {
        state.SkipWithError("sqlite3_open failed");
        sqlite3_close(db);
        return;
    }
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                     "CREATE TABLE prefs (key TEXT PRIMARY KEY, value INTEGER);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?, ?)", -1, &put, nullptr);
    std::int32_t n = 0;
    const auto commit = [&] {
        ++n;
        const std::int32_t values[] = {n, n + 1, n & 1};
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int k = 0; k < 3; ++k) {
            sqlite3_bind_text(put, 1, kKeys[k], -1, SQLITE_STATIC);
            sqlite3_bind_int(put, 2, values[k]);
            if (sqlite3_step(put) != SQLITE_DONE) state.SkipWithError("the insert failed");
            sqlite3_reset(put);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("the commit failed");
    };
    commit();  // the first writes the table's page and the WAL's header
    const bool cpuTime = state.range(0) != 0;
    const Counts counts;
    for (auto _ : state) {
        const double start = cpuTime ? ThreadCpuSeconds() : 0.0;
        commit();
        if (cpuTime) state.SetIterationTime(ThreadCpuSeconds() - start);
    }
    counts.Report(state);
    sqlite3_finalize(put);
    sqlite3_close(db);
}
// Argument 0: wall time; 1: the CPU time of the caller, which syncs.
BENCHMARK(BM_SqliteWalFullCommit)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SqliteWalFullCommit)->Arg(1)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace
