// A headless frame of the shipped first level at rest: the board's cubes,
// their jelly meshes, labels and colliders, nothing being swiped; beside it,
// the frame of a host with nothing in it.
#include <filesystem>

#include <benchmark/benchmark.h>

#include "framework/core/bootstrapper.h"
#include "host/assets/template.h"
#include "host/host.h"
#include "support/allocation_counter.h"
#include "support/quiet_host.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The checked-in asset folder, found from this file.
std::filesystem::path ShippedAssets() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
}

void MeasureFrames(benchmark::State& state, host::Host& host) {
    host.RunFrames(3, kFrame);
    const std::size_t before = bench_support::AllocationCount();
    for (auto _ : state) host.RunFrame(kFrame);
    state.counters["allocs"] =
        static_cast<double>(bench_support::AllocationCount() - before) / static_cast<double>(state.iterations());
}

void BM_ShippedLevelFrame(benchmark::State& state) {
    {
        host::Host host(testing_support::QuietOptions());
        host.Assets().Mount(ShippedAssets());
        Lumfield::Ostrel::Common::ModuleManagement::Bootstrapper::Bootstrap();
        host.Assets().LoadAsset<host::Template>("Levels/Level01").Instantiate();
        MeasureFrames(state, host);
    }
}
BENCHMARK(BM_ShippedLevelFrame);

void BM_EmptyHostFrame(benchmark::State& state) {
    host::Host host(testing_support::QuietOptions());
    MeasureFrames(state, host);
}
BENCHMARK(BM_EmptyHostFrame);

}  // namespace
