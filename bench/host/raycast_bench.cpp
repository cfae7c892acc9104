// Ray casts against a board of 1,000 unit-cube colliders (40 x 25 cells).
#include <benchmark/benchmark.h>

#include "support/quiet_host.h"
#include "host/host.h"
#include "host/physics/collider.h"

namespace {

struct Board {
    Board() : host(Quiet()) {
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 40; ++x) {
                host::SceneObject& o = host.CreateObject("Cell");
                o.GetTransform().SetPosition({static_cast<float>(x), static_cast<float>(y), 0});
                o.AddComponent<host::BoxCollider>();
            }
    }
    static host::HostOptions Quiet() { return testing_support::QuietOptions(); }
    host::Host host;
};

// A slide's ray: from inside one cube along a row of 40.
void BM_RaycastAll_1000Colliders(benchmark::State& state) {
    Board board;
    std::vector<host::RaycastHit> hits;
    const host::Ray ray{{0, 12, 0}, {1, 0, 0}};
    for (auto _ : state) {
        board.host.Physics().RaycastAll(ray, 100.0f, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_RaycastAll_1000Colliders);

// The nearest hit of a ray that misses the board's plane rows.
void BM_RaycastNearest_1000Colliders(benchmark::State& state) {
    Board board;
    const host::Ray ray{{-5, 12, 0}, {1, 0, 0}};
    for (auto _ : state) benchmark::DoNotOptimize(board.host.Physics().Raycast(ray, 100.0f));
}
BENCHMARK(BM_RaycastNearest_1000Colliders);

}  // namespace
