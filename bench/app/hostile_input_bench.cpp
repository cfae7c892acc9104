// Files from outside, at sizes no shipped file reaches: their cost must grow
// with their length, not with its square. A level database of N entries
// read as an asset, and a recording of N lines (one screen change per
// frame) read and replayed frame by frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "host/host.h"
#include "input_recording.h"
#include "support/bench_level.h"
#include "support/quiet_host.h"

namespace {

namespace fs = std::filesystem;

fs::path Scratch(const char* name) {
    return fs::temp_directory_path() / (std::string(name) + std::to_string(std::random_device()()));
}

void BM_LevelDatabaseRead(benchmark::State& state) {
    const auto entries = static_cast<std::size_t>(state.range(0));
    const fs::path folder = Scratch("numbercubes-database-bench-");
    std::string levels;
    levels.reserve(entries * 40);
    for (std::size_t i = 0; i < entries; ++i) levels += i == 0 ? R"({"prefab": null})" : R"(, {"prefab": null})";
    bench_support::WriteFile(folder / "Modules/PrefabLevelDatabase.json",
                             R"({"kind": "PrefabLevelDatabase", "levels": [)" + levels + "]}");
    for (auto _ : state) {
        host::Host host(testing_support::QuietOptions());
        host.Assets().Mount(folder);
        benchmark::DoNotOptimize(&host.Assets().LoadAsset("Modules/PrefabLevelDatabase"));
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_LevelDatabaseRead)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RecordingReplay(benchmark::State& state) {
    const std::int64_t frames = state.range(0);
    const fs::path folder = Scratch("numbercubes-recording-bench-");
    fs::create_directories(folder);
    const fs::path file = folder / "run.jsonl";
    {
        app::RecordingWriter writer(file, {});
        for (std::int64_t frame = 1; frame <= frames; ++frame)
            writer.Screen({frame, {static_cast<int>(500 + frame % 2), 960, 0.0f}});
        writer.End(frames);
    }
    for (auto _ : state) {
        const app::InputRecording recording = app::ReadRecording(file);
        std::int64_t widths = 0;
        for (std::int64_t frame = 1; frame <= frames; ++frame) widths += app::ScreenAt(recording, frame).width;
        benchmark::DoNotOptimize(widths);
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_RecordingReplay)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
