// One slide's resolution on a board of 1,000 cubes: the single ray cast over
// every collider, the sort of its hits and the walk over them.
#include <benchmark/benchmark.h>

#include "support/allocation_counter.h"
#include "support/game_board.h"

namespace {

using host::Vec2;
using host::Vec3;

// A board of 1,000 cubes: the player's row holds 97 untagged cubes (passed
// over by every slide) between two walls, and walls fill the rows above.
// The player slides from one end of its row to the other and back, so each
// slide's ray is tested against every collider and meets 98 of them. The
// player is fast, so a slide plays out in a couple of frames between the
// timed resolutions.
void BM_SlideAcrossARow(benchmark::State& state) {
    const int cubes = static_cast<int>(state.range(0));
    testing_support::GameBoard board;
    board.AddPlayer(0, 1, 1e7f);
    board.AddWall(-1);
    board.AddWall(98);
    int made = 2;
    for (int x = 1; x <= 97; ++x, ++made) {
        host::SceneObject& prop = board.Host().CreateObject("prop");
        prop.GetTransform().SetPosition(Vec3(static_cast<float>(x), 0, 0));
        prop.AddComponent<host::BoxCollider>();
    }
    for (int i = 0; made < cubes; ++i, ++made) board.AddWall(-1 + i % 100, 1 + i / 100);
    NumberCubes::PlayerPresenter& presenter = board.AddSwipeSurface();
    board.RunFrame();

    Vec2 direction(1, 0);
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = bench_support::AllocationCount();
        presenter.OnSwipe(direction);
        allocations += bench_support::AllocationCount() - before;
        state.PauseTiming();
        board.RunUntilIdle();
        direction = -direction;
        state.ResumeTiming();
    }
    state.counters["colliders"] = static_cast<double>(board.Host().Physics().ColliderCount());
    // The move command, the invoker's run and the move's own task frame.
    state.counters["allocs/slide"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SlideAcrossARow)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
