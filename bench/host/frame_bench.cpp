// Cost of a whole frame when most objects do nothing each frame: the host
// should pay for the components that act, not for the size of the scene.
//
//   ./build/bench/host_bench --benchmark_filter=Frame

#include <benchmark/benchmark.h>

#include "host/host.h"
#include "support/quiet_host.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A component with state but no per-frame work (most of a level's cubes).
class Idle final : public host::Component {
public:
    int value = 0;
};

class Counter final : public host::Component {
public:
    int updates = 0;
    int steps = 0;

protected:
    void OnUpdate() override { ++updates; }
    void OnPhysicsStep() override { ++steps; }
};

// `idle` objects with an idle component each, half of them as children of
// the other half, and `acting` objects with a counter after them.
void Populate(host::Host& host, int idle, int acting) {
    for (int i = 0; i < idle / 2; ++i) {
        host::SceneObject& parent = host.CreateObject("idle");
        parent.AddComponent<Idle>();
        host.CreateObject("idle child", &parent).AddComponent<Idle>();
    }
    for (int i = 0; i < acting; ++i) host.CreateObject("acting").AddComponent<Counter>();
}

// Range 0: idle objects; range 1: objects with an updating component. Each
// frame takes one fixed physics step, so OnPhysicsStep is measured too.
void BM_FrameWithIdleObjects(benchmark::State& state) {
    host::Host host(testing_support::QuietOptions());
    host.Time().SetFixedDeltaTime(kFrame);
    const int idle = static_cast<int>(state.range(0));
    const int acting = static_cast<int>(state.range(1));
    Populate(host, idle, acting);
    host.RunFrames(3, kFrame);
    for (auto _ : state) host.RunFrame(kFrame);
    state.counters["objects"] = idle + acting;
}
BENCHMARK(BM_FrameWithIdleObjects)->Args({0, 100})->Args({1000, 100})->Args({10000, 100})->Args({10000, 0});

// The same scene while one object is switched off and on every frame: the
// host's bookkeeping of what acts must stay cheap under such changes.
void BM_FrameWithIdleObjectsAndToggling(benchmark::State& state) {
    host::Host host(testing_support::QuietOptions());
    host.Time().SetFixedDeltaTime(kFrame);
    Populate(host, static_cast<int>(state.range(0)), 100);
    host::SceneObject& toggled = host.CreateObject("toggled");
    toggled.AddComponent<Counter>();
    host.RunFrames(3, kFrame);
    bool active = true;
    for (auto _ : state) {
        active = !active;
        toggled.SetActive(active);
        host.RunFrame(kFrame);
    }
}
BENCHMARK(BM_FrameWithIdleObjectsAndToggling)->Arg(10000);

}  // namespace
