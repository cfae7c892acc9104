// Cost of one frame with many waiting tasks and running tweens, and heap
// allocations per frame (counted by bench/support/allocation_counter.cpp).
//
//   ./build/bench/host_tasks_bench --benchmark_counters_tabular=true

#include <memory>

#include <benchmark/benchmark.h>

#include "support/quiet_host.h"
#include "host/host.h"
#include "host/tasks/task.h"
#include "support/allocation_counter.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

host::HostOptions Quiet() { return testing_support::QuietOptions(); }

host::Task<> WaitsLong() { co_await host::WaitForSeconds(1.0e9f); }

host::Task<> WaitsForCondition(std::shared_ptr<bool> flag) {
    auto isSet = [flag] { return *flag; };
    co_await host::WaitUntil(isSet);
}

host::Task<> EveryFrame(std::shared_ptr<bool> stop) {
    while (!*stop) co_await host::NextFrame();
}

void AddTweens(host::Host& host, int count) {
    for (int i = 0; i < count; ++i) {
        host::Transform& transform = host.CreateObject("cube").GetTransform();
        host.Tweens().TweenLocalPosition(transform, {1.0f, 2.0f, 3.0f}, 1.0e6f).SetEase(host::Ease::InOutSine);
    }
}

// Runs frames and reports time per frame, per item, and allocations per frame.
void MeasureFrames(benchmark::State& state, host::Host& host, int items) {
    host.RunFrames(3, kFrame);  // warm up: buffers reach their size
    const long long before = static_cast<long long>(bench_support::AllocationCount());
    for (auto _ : state) host.RunFrame(kFrame);
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs"] = static_cast<double>(static_cast<long long>(bench_support::AllocationCount()) - before) / frames;
    if (items > 0) state.SetItemsProcessed(state.iterations() * items);
}

// Only the two phases this facility adds to a frame: tasks, then tweens.
void MeasurePhases(benchmark::State& state, host::Host& host, int items) {
    host.RunFrames(3, kFrame);
    const long long before = static_cast<long long>(bench_support::AllocationCount());
    for (auto _ : state) {
        host.Tasks().RunFrameUpdatePhase();
        host.Tweens().Advance(kFrame);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs"] = static_cast<double>(static_cast<long long>(bench_support::AllocationCount()) - before) / frames;
    if (items > 0) state.SetItemsProcessed(state.iterations() * items);
}

void BM_EmptyFrame(benchmark::State& state) {
    host::Host host(Quiet());
    MeasureFrames(state, host, 0);
}
BENCHMARK(BM_EmptyFrame);

void BM_EmptyPhases(benchmark::State& state) {
    host::Host host(Quiet());
    MeasurePhases(state, host, 0);
}
BENCHMARK(BM_EmptyPhases);

// The case the game cares about: N tasks waiting and N tweens running.
// Phases: the task and tween phases alone; Frame: whole frames, which also
// walk the N tweened objects in the host's own phases.
template <bool WholeFrame>
void BM_WaitingTasksAndRunningTweens(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    host::Host host(Quiet());
    std::vector<host::Task<>> tasks;
    tasks.reserve(n);
    for (int i = 0; i < n; ++i) tasks.push_back(WaitsLong());
    AddTweens(host, n);
    if (WholeFrame) MeasureFrames(state, host, 2 * n);
    else MeasurePhases(state, host, 2 * n);
}
BENCHMARK(BM_WaitingTasksAndRunningTweens<false>)
    ->Name("BM_Phases_WaitingTasksAndRunningTweens")
    ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaitingTasksAndRunningTweens<true>)
    ->Name("BM_Frame_WaitingTasksAndRunningTweens")
    ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_WaitingTasks(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    host::Host host(Quiet());
    auto flag = std::make_shared<bool>(false);
    std::vector<host::Task<>> tasks;
    tasks.reserve(n);
    for (int i = 0; i < n; ++i) tasks.push_back(i % 2 ? WaitsLong() : WaitsForCondition(flag));
    MeasurePhases(state, host, n);
}
BENCHMARK(BM_WaitingTasks)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_TasksResumedEveryFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    host::Host host(Quiet());
    auto stop = std::make_shared<bool>(false);
    for (int i = 0; i < n; ++i) EveryFrame(stop).Forget();
    MeasureFrames(state, host, n);
}
BENCHMARK(BM_TasksResumedEveryFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_RunningTweens(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    host::Host host(Quiet());
    AddTweens(host, n);
    MeasurePhases(state, host, n);
}
BENCHMARK(BM_RunningTweens)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
