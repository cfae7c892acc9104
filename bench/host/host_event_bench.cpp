// A widget event's Invoke (run-time listeners, as code adds them) beside a
// plain loop over the same std::function listeners.
//
//   ./build/release/bench/host_bench --benchmark_filter=HostEvent

#include <functional>
#include <vector>

#include <benchmark/benchmark.h>

#include "host/ui/host_event.h"
#include "support/allocation_counter.h"

namespace {

void ReportAllocations(benchmark::State& state, std::size_t before) {
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(bench_support::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}

void BM_HostEventInvoke(benchmark::State& state) {
    long long total = 0;
    host::HostEvent<int> event;
    for (int i = 0; i < state.range(0); ++i) event.AddListener([&total](int v) { total += v; });
    const std::size_t before = bench_support::AllocationCount();
    for (auto _ : state) event.Invoke(3);
    ReportAllocations(state, before);
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_HostEventInvoke)->Arg(1)->Arg(8);

// The same calls through a vector of std::function, first to last.
void BM_HostEventPlainLoop(benchmark::State& state) {
    long long total = 0;
    std::vector<std::function<void(int)>> listeners;
    for (int i = 0; i < state.range(0); ++i) listeners.emplace_back([&total](int v) { total += v; });
    const std::size_t before = bench_support::AllocationCount();
    for (auto _ : state)
        for (const auto& listener : listeners) listener(3);
    ReportAllocations(state, before);
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_HostEventPlainLoop)->Arg(1)->Arg(8);

}  // namespace
