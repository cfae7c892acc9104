// World-position reads at the end of a chain of transforms: with nothing
// changed (the cached pose), and right after the chain's root moved (every
// link recomputed), beside a plain loop multiplying the same local matrices.
//
//   ./build/release/bench/host_bench --benchmark_filter=Chain

#include <vector>

#include <benchmark/benchmark.h>

#include "host/host.h"
#include "support/quiet_host.h"

namespace {

// A chain of `depth` objects, each turned and shifted a little from its parent.
std::vector<host::Transform*> BuildChain(host::Host& host, int depth) {
    std::vector<host::Transform*> chain;
    host::SceneObject* parent = nullptr;
    for (int i = 0; i < depth; ++i) {
        parent = &host.CreateObject("link", parent);
        host::Transform& t = parent->GetTransform();
        t.SetLocalPosition({1.0f, 0.0f, 0.0f});
        t.SetLocalEulerAngles({0.0f, 0.0f, 5.0f});
        chain.push_back(&t);
    }
    return chain;
}

void BM_ChainLeafPositionUnchanged(benchmark::State& state) {
    host::Host host(testing_support::QuietOptions());
    const auto chain = BuildChain(host, static_cast<int>(state.range(0)));
    const host::Transform& leaf = *chain.back();
    for (auto _ : state) {
        benchmark::ClobberMemory();
        benchmark::DoNotOptimize(leaf.Position());
    }
}
BENCHMARK(BM_ChainLeafPositionUnchanged)->Arg(8)->Arg(64);

void BM_ChainLeafPositionAfterRootMove(benchmark::State& state) {
    host::Host host(testing_support::QuietOptions());
    const auto chain = BuildChain(host, static_cast<int>(state.range(0)));
    host::Transform& root = *chain.front();
    const host::Transform& leaf = *chain.back();
    float x = 0.0f;
    for (auto _ : state) {
        x = x > 100.0f ? 0.0f : x + 1.0f;
        root.SetLocalPosition({x, 0.0f, 0.0f});
        benchmark::DoNotOptimize(leaf.Position());
    }
}
BENCHMARK(BM_ChainLeafPositionAfterRootMove)->Arg(8)->Arg(64);

// The floor of a full recompute: the local matrices, ready in an array,
// multiplied from the root down.
void BM_ChainProductFloor(benchmark::State& state) {
    host::Host host(testing_support::QuietOptions());
    const auto chain = BuildChain(host, static_cast<int>(state.range(0)));
    std::vector<host::Mat4> locals;
    for (const host::Transform* t : chain) locals.push_back(t->LocalMatrix());
    for (auto _ : state) {
        benchmark::DoNotOptimize(locals.data());
        host::Mat4 world = locals.front();
        for (std::size_t i = 1; i < locals.size(); ++i) world = world * locals[i];
        benchmark::DoNotOptimize(host::Vec3(world[3]));
    }
}
BENCHMARK(BM_ChainProductFloor)->Arg(8)->Arg(64);

}  // namespace
