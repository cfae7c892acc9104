// One slide's resolution on boards of 10, 100 and 1,000 cubes, beside its
// floor: a walk along the row's cells of a plain grid that finds the same
// hits (same colliders, same distances, same order). The slide's cast keeps
// only the walls and operators it meets; its rows beside the same walk
// keeping the same hits show what the cast costs per cube passed over.
//
// The board: the player's row holds up to 97 untagged cubes (passed over by
// every slide) between two walls, and walls fill the rows above. The player
// slides from one end of its row to the other and back; each slide's ray
// meets every cube of the row. The player is fast, so a slide plays out in a
// couple of frames between the timed resolutions.
#include <algorithm>
#include <chrono>
#include <tuple>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "support/allocation_counter.h"
#include "support/game_board.h"
#include "host/scene/tag_table.h"

namespace {

using host::Vec2;
using host::Vec3;

constexpr float kMaxSlideDistance = 100.0f;  // the presenter's
constexpr int kRowWidth = 100;

class SlideBoard {
public:
    explicit SlideBoard(int cubes) : rowCubes_(std::clamp(cubes - 3, 0, kRowWidth - 3)) {
        board_.AddPlayer(0, 1, 1e7f);
        Add(board_.AddWall(-1));
        Add(board_.AddWall(rowCubes_ + 1));
        int made = 3;
        for (int x = 1; x <= rowCubes_; ++x, ++made) {
            host::SceneObject& prop = board_.Host().CreateObject("prop");
            prop.GetTransform().SetPosition(Vec3(static_cast<float>(x), 0, 0));
            prop.AddComponent<host::BoxCollider>();
            Add(prop);
        }
        for (int i = 0; made < cubes; ++i, ++made) Add(board_.AddWall(-1 + i % kRowWidth, 1 + i / kRowWidth));
        presenter_ = &board_.AddSwipeSurface();
        board_.RunFrame();
    }

    testing_support::GameBoard& Board() { return board_; }
    // The tags a slide stops at.
    const host::TagSet& Stopping() const { return stopping_; }
    NumberCubes::PlayerPresenter& Presenter() { return *presenter_; }
    // The player's two resting cells are 0 and this, the far end of the row.
    int FarEnd() const { return rowCubes_; }

    // The floor: a walk from the cell (x, 0) along the row in direction dx,
    // one hit per occupied cell, within the presenter's slide distance.
    void GridWalk(int x, int dx, std::vector<host::RaycastHit>& out) const {
        GridWalkKeeping(x, dx, nullptr, out);
    }
    // The same walk keeping only the hits on objects of `tags` (the slide's
    // cast keeps the walls and operators alone).
    void GridWalkKeeping(int x, int dx, const host::TagSet* tags, std::vector<host::RaycastHit>& out) const {
        out.clear();
        const Vec3 origin(static_cast<float>(x), 0.0f, 0.0f);
        const Vec3 direction(static_cast<float>(dx), 0.0f, 0.0f);
        const Cell* row = &cells_[static_cast<std::size_t>(-minY_) * static_cast<std::size_t>(width_)];
        for (int k = 1;; ++k) {
            const int column = x + k * dx - minX_;
            if (column < 0 || column >= width_) break;
            const float distance = static_cast<float>(k) - 0.5f;
            if (distance > kMaxSlideDistance) break;
            const Cell& cell = row[column];
            if (cell.collider && (!tags || tags->Matches(*cell.object)))
                out.push_back({distance, origin + direction * distance, cell.collider, cell.object});
        }
    }

private:
    struct Cell {
        host::Collider* collider = nullptr;
        host::SceneObject* object = nullptr;
    };
    struct Placed {
        int x, y;
        host::SceneObject* object;
    };
    // Every cube but the player's goes into the floor's grid (the slide's
    // ray starts inside the player's cube, which is never met).
    void Add(host::SceneObject& cube) {
        const Vec3 p = cube.GetTransform().Position();
        placed_.push_back({static_cast<int>(p.x), static_cast<int>(p.y), &cube});
        minX_ = std::min(minX_, placed_.back().x);
        minY_ = std::min(minY_, placed_.back().y);
        maxX_ = std::max(maxX_, placed_.back().x);
        maxY_ = std::max(maxY_, placed_.back().y);
        width_ = maxX_ - minX_ + 1;
        cells_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(maxY_ - minY_ + 1), Cell{});
        for (const Placed& c : placed_)
            cells_[static_cast<std::size_t>(c.y - minY_) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(c.x - minX_)] = {c.object->GetComponent<host::BoxCollider>(), c.object};
    }

    testing_support::GameBoard board_;
    host::TagSet stopping_{board_.Host().Tags(), {testing_support::GameBoard::kWallTag,
                                                  testing_support::GameBoard::kOperatorTag}};
    NumberCubes::PlayerPresenter* presenter_ = nullptr;
    int rowCubes_;
    std::vector<Placed> placed_;
    std::vector<Cell> cells_;
    int minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0, width_ = 1;
};

bool CloserHit(const host::RaycastHit& a, const host::RaycastHit& b) { return a.distance < b.distance; }

// The host's hits of a slide's ray from (x, 0) along dx, ordered by
// distance as the presenter orders them.
void HostHits(SlideBoard& slide, int x, int dx, std::vector<host::RaycastHit>& out) {
    const host::Ray ray{Vec3(static_cast<float>(x), 0, 0), Vec3(static_cast<float>(dx), 0, 0)};
    slide.Board().Host().Physics().RaycastAll(ray, kMaxSlideDistance, out);
    if (!std::is_sorted(out.begin(), out.end(), &CloserHit)) std::sort(out.begin(), out.end(), &CloserHit);
}

// ... and of its cast keeping the walls and operators alone, as a slide casts.
void HostStopHits(SlideBoard& slide, int x, int dx, std::vector<host::RaycastHit>& out) {
    const host::Ray ray{Vec3(static_cast<float>(x), 0, 0), Vec3(static_cast<float>(dx), 0, 0)};
    slide.Board().Host().Physics().RaycastAllTagged(ray, kMaxSlideDistance, slide.Stopping(), out);
    if (!std::is_sorted(out.begin(), out.end(), &CloserHit)) std::sort(out.begin(), out.end(), &CloserHit);
}

// Refuses to time a floor that would not find what the host finds.
bool SameHits(SlideBoard& slide, benchmark::State& state) {
    std::vector<host::RaycastHit> ours, floor;
    for (const auto& [x, dx, tagged] : {std::tuple{0, 1, false}, std::tuple{slide.FarEnd(), -1, false},
                                        std::tuple{0, 1, true}, std::tuple{slide.FarEnd(), -1, true}}) {
        slide.Board().PlayerCube().GetTransform().SetPosition(Vec3(static_cast<float>(x), 0, 0));
        if (tagged) {
            HostStopHits(slide, x, dx, ours);
            slide.GridWalkKeeping(x, dx, &slide.Stopping(), floor);
        } else {
            HostHits(slide, x, dx, ours);
            slide.GridWalk(x, dx, floor);
        }
        const bool same = std::equal(ours.begin(), ours.end(), floor.begin(), floor.end(),
                                     [](const host::RaycastHit& a, const host::RaycastHit& b) {
                                         return a.distance == b.distance && a.point == b.point &&
                                                a.collider == b.collider && a.object == b.object;
                                     });
        if (!same) {
            state.SkipWithError("the grid walk does not find the host's hits");
            return false;
        }
    }
    slide.Board().PlayerCube().GetTransform().SetPosition(Vec3(0.0f));
    return true;
}

// What an empty timed region reads on this machine's clock (the median of
// back-to-back reads, measured once): a slide's own time is its timed
// region less this, since reading the clock costs about as much as a slide
// on a small board.
std::chrono::steady_clock::duration EmptyRegionTime() {
    static const std::chrono::steady_clock::duration cost = [] {
        std::vector<std::chrono::steady_clock::duration> samples(10001);
        for (auto& sample : samples) {
            const auto start = std::chrono::steady_clock::now();
            sample = std::chrono::steady_clock::now() - start;
        }
        std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
        return samples[samples.size() / 2];
    }();
    return cost;
}

void ReportAllocations(benchmark::State& state, std::size_t allocations) {
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

// A whole slide: the presenter's ray cast (which keeps the walls and
// operators alone), the order of its hits, the walk over them and the move
// command it queues (which starts at once).
void BM_Slide(benchmark::State& state) {
    SlideBoard slide(static_cast<int>(state.range(0)));
    if (!SameHits(slide, state)) return;
    Vec2 direction(1, 0);
    std::size_t allocations = 0;
    const auto emptyRegion = EmptyRegionTime();
    for (auto _ : state) {
        // Timed by hand: pausing the benchmark's clock costs more than a slide.
        // The clock's own reading is taken off.
        const std::size_t before = bench_support::AllocationCount();
        const auto start = std::chrono::steady_clock::now();
        slide.Presenter().OnSwipe(direction);
        const auto end = std::chrono::steady_clock::now();
        allocations += bench_support::AllocationCount() - before;
        state.SetIterationTime(std::chrono::duration<double>(std::max(end - start - emptyRegion, {})).count());
        slide.Board().RunUntilIdle();
        direction = -direction;
    }
    state.counters["colliders"] = static_cast<double>(slide.Board().Host().Physics().ColliderCount());
    ReportAllocations(state, allocations);
}
BENCHMARK(BM_Slide)->UseManualTime()->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The floor: the grid walk from the same cells in the same directions as
// the slides (both ends in turn) ...
void BM_SlideGridWalk(benchmark::State& state) {
    SlideBoard slide(static_cast<int>(state.range(0)));
    if (!SameHits(slide, state)) return;
    std::vector<host::RaycastHit> hits;
    slide.GridWalk(0, 1, hits);
    const std::size_t before = bench_support::AllocationCount();
    bool right = true;
    for (auto _ : state) {
        slide.GridWalk(right ? 0 : slide.FarEnd(), right ? 1 : -1, hits);
        benchmark::DoNotOptimize(hits.data());
        right = !right;
    }
    ReportAllocations(state, bench_support::AllocationCount() - before);
}
BENCHMARK(BM_SlideGridWalk)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Times `find(slide, hits)`: the hits of one ray from the row's start,
// found once before timing so that the hits' vector has its size.
template <class Find>
void TimeHitsFromRowStart(benchmark::State& state, Find find) {
    SlideBoard slide(static_cast<int>(state.range(0)));
    if (!SameHits(slide, state)) return;
    std::vector<host::RaycastHit> hits;
    find(slide, hits);
    const std::size_t before = bench_support::AllocationCount();
    for (auto _ : state) {
        find(slide, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    ReportAllocations(state, bench_support::AllocationCount() - before);
}

// The slide's ray cast alone (with the ordering of its hits), from the row's start ...
void BM_SlideRayCast(benchmark::State& state) {
    TimeHitsFromRowStart(state, [](SlideBoard& slide, std::vector<host::RaycastHit>& hits) {
        HostHits(slide, 0, 1, hits);
    });
}
BENCHMARK(BM_SlideRayCast)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// ... and its floor, the grid walk from the same cell.
void BM_SlideRayGridWalk(benchmark::State& state) {
    TimeHitsFromRowStart(state, [](SlideBoard& slide, std::vector<host::RaycastHit>& hits) {
        slide.GridWalk(0, 1, hits);
    });
}
BENCHMARK(BM_SlideRayGridWalk)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The slide's own cast, which keeps the walls and operators alone ...
void BM_SlideStopCast(benchmark::State& state) {
    TimeHitsFromRowStart(state, [](SlideBoard& slide, std::vector<host::RaycastHit>& hits) {
        HostStopHits(slide, 0, 1, hits);
    });
}
BENCHMARK(BM_SlideStopCast)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// ... and its floor, the grid walk from the same cell keeping the same hits.
void BM_SlideStopGridWalk(benchmark::State& state) {
    TimeHitsFromRowStart(state, [](SlideBoard& slide, std::vector<host::RaycastHit>& hits) {
        slide.GridWalkKeeping(0, 1, &slide.Stopping(), hits);
    });
}
BENCHMARK(BM_SlideStopGridWalk)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
