// Float tweens advanced by the tween manager, beside a plain loop over an
// array doing the same work: the same easing formula (tweeny's, as the
// manager's OutQuad), the same interpolation and the same setter called
// through a std::function (a float tween is a getter and a setter).
#include <cstdint>
#include <functional>
#include <vector>

#include <benchmark/benchmark.h>
#include <tweeny/easing.h>

#include "host/host.h"
#include "support/allocation_counter.h"
#include "support/quiet_host.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLongTween = 1.0e6f;  // never ends while measured

void ReportPerTween(benchmark::State& state, std::size_t allocationsBefore, int tweens) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs"] = static_cast<double>(bench_support::AllocationCount() - allocationsBefore) / frames;
    state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * tweens,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * tweens);
}

void BM_FloatTweens(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    host::Host host(testing_support::QuietOptions());
    std::vector<float> values(static_cast<std::size_t>(n), 0.0f);
    float* data = values.data();
    for (int i = 0; i < n; ++i)
        host.Tweens().TweenFloat([data, i] { return data[i]; }, [data, i](float v) { data[i] = v; }, 1.0f, kLongTween);
    host.Tweens().Advance(kFrame);  // every tween has started
    const std::size_t before = bench_support::AllocationCount();
    for (auto _ : state) host.Tweens().Advance(kFrame);
    ReportPerTween(state, before, n);
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_FloatTweens)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The peer: one struct per tween in an array, one pass a frame.
struct PlainTween {
    float from;
    float to;
    float duration;
    float elapsed;
    std::function<void(float)> setter;
};

[[gnu::noinline]] void AdvancePlain(std::vector<PlainTween>& tweens, float deltaTime) {
    for (PlainTween& t : tweens) {
        t.elapsed += deltaTime;
        const float progress = t.elapsed / t.duration;
        const float eased = progress >= 1.0f ? 1.0f : tweeny::easing::quadraticOut.run(progress, 0.0f, 1.0f);
        t.setter(t.from + (t.to - t.from) * eased);
    }
}

void BM_FloatTweensPlainLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<std::size_t>(n), 0.0f);
    float* data = values.data();
    std::vector<PlainTween> tweens;
    tweens.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) tweens.push_back({0.0f, 1.0f, kLongTween, 0.0f, [data, i](float v) { data[i] = v; }});
    AdvancePlain(tweens, kFrame);
    const std::size_t before = bench_support::AllocationCount();
    for (auto _ : state) AdvancePlain(tweens, kFrame);
    ReportPerTween(state, before, n);
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_FloatTweensPlainLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
