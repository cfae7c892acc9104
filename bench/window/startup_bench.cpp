// The game's start-up and windowed memory from outside, beside a bare SDL
// window with a GL 3.3 context (bare_window.cpp): each iteration starts the
// program and waits for it. Start-up: the run of one presented frame, from
// the program's start to its exit. Memory: the peak resident set of a run of
// 300 frames (the splash, then the first level), reported as the counter
// resident_bytes. A second floor of each is the bare window building and
// drawing with the renderer's shaders (the GL work any drawn frame of the
// game needs). The window is SDL's offscreen one unless SDL_VIDEODRIVER
// says otherwise (x11 under Xvfb).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
    bool ok = false;
    double seconds = 0.0;
    double residentBytes = 0.0;
};

// Starts the program with its output thrown away, and waits for it.
Run RunProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.residentBytes = static_cast<double>(usage.ru_maxrss) * 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// A preference file of the benchmark's own, so the user's progress is never
// touched.
std::string PreferenceFile() {
    const char* dir = std::getenv("NC_BENCH_DIR");
    const fs::path folder = dir ? fs::path(dir) : fs::temp_directory_path() / "numbercubes-startup-bench";
    fs::create_directories(folder);
    return (folder / "startup-preferences.json").string();
}

std::vector<std::string> Game(int frames) {
    return {NC_GAME_BINARY, "--frames", std::to_string(frames), "--quiet", "--size", "540x960", "--prefs",
            PreferenceFile()};
}
std::vector<std::string> Bare(int frames) { return {NC_BARE_WINDOW_BINARY, std::to_string(frames)}; }
// The bare window doing the GL work any drawn frame of the game needs: the
// renderer's shaders built and drawn with.
std::vector<std::string> BareWithShaders(int frames) {
    return {NC_BARE_WINDOW_BINARY, std::to_string(frames), "--game-shaders"};
}

void Measure(benchmark::State& state, const std::vector<std::string>& command) {
    double resident = 0.0;
    for (auto _ : state) {
        const Run run = RunProgram(command);
        if (!run.ok) {
            state.SkipWithError(("the run failed: " + command[0]).c_str());
            return;
        }
        state.SetIterationTime(run.seconds);
        resident = std::max(resident, run.residentBytes);
    }
    state.counters["resident_bytes"] = resident;
}

void BM_GameStartUpToFirstFrame(benchmark::State& state) { Measure(state, Game(1)); }
void BM_BareWindowFirstFrame(benchmark::State& state) { Measure(state, Bare(1)); }
void BM_GameWindowedMemory(benchmark::State& state) { Measure(state, Game(300)); }
void BM_BareWindowMemory(benchmark::State& state) { Measure(state, Bare(300)); }
void BM_BareWindowWithShadersFirstFrame(benchmark::State& state) { Measure(state, BareWithShaders(1)); }
void BM_BareWindowWithShadersMemory(benchmark::State& state) { Measure(state, BareWithShaders(300)); }

BENCHMARK(BM_GameStartUpToFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWindowFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameWindowedMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWindowMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWindowWithShadersFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWindowWithShadersMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
