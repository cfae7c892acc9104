// JellyMesh's physics step, in vertices per second, beside a plain loop that
// does the same arithmetic on the same kind of arrays.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "support/allocation_counter.h"
#include "game/jelly/jelly_mesh.h"
#include "host/host.h"
#include "host/render/mesh_holder.h"
#include "support/quiet_host.h"

namespace {

using host::Mat4;
using host::Vec3;
using host::Vec4;

// Exposes the step to the benchmark.
class SteppedJellyMesh final : public NumberCubes::JellyMesh {
public:
    using JellyMesh::OnPhysicsStep;
};

// `count` points filling a unit box (a unit cube's 24 for count 24).
std::unique_ptr<host::Mesh> MakeMesh(int count) {
    if (count == 24) return host::MakeUnitCubeMesh();
    std::vector<Vec3> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count);
        points.emplace_back(t - 0.5f, static_cast<float>((i * 7919) % 1000) / 1000.0f - 0.5f,
                            static_cast<float>((i * 104729) % 997) / 997.0f - 0.5f);
    }
    auto mesh = std::make_unique<host::Mesh>();
    mesh->SetVertices(points);
    return mesh;
}

void BM_JellyMeshStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    host::Host h(testing_support::QuietOptions());
    host::Mesh& shared = h.Assets().Add("Mesh", MakeMesh(count));
    host::SceneObject& cube = h.CreateObject("cube");
    cube.AddComponent<host::MeshHolder>(&shared);
    cube.AddComponent<host::MeshRenderer>();
    auto& jelly = cube.AddComponent<SteppedJellyMesh>();
    cube.GetTransform().SetPosition(Vec3(1, 2, 0));  // something to catch up with

    jelly.OnPhysicsStep();
    const std::size_t before = bench_support::AllocationCount();
    for (auto _ : state) {
        jelly.OnPhysicsStep();
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(bench_support::AllocationCount() - before) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_JellyMeshStep)->Arg(24)->Arg(1000)->Arg(100000);

// The same per-vertex arithmetic written as one loop over plain arrays, with
// the matrices, bounds and damping worked out once: what the step costs
// without the component around it (transform reads, bounds, mesh write).
void BM_PlainJellyLoop(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::unique_ptr<host::Mesh> mesh = MakeMesh(count);
    const std::vector<Vec3> original = mesh->Vertices();
    const Mat4 toWorld = glm::translate(Mat4(1.0f), Vec3(1, 2, 0));
    const Mat4 toLocal = glm::inverse(toWorld);
    std::vector<Vec3> position(original.size()), velocity(original.size(), Vec3(0.0f)), out(original.size());
    for (std::size_t i = 0; i < original.size(); ++i) position[i] = original[i];
    const float maxY = 2.5f, sizeY = 1.0f;
    const float floor = 0.35f, ceil = 0.75f, minDamp = 0.2f;

    for (auto _ : state) {
        for (std::size_t i = 0; i < original.size(); ++i) {
            const Vec3 target(toWorld * Vec4(original[i], 1.0f));
            const float f = std::clamp(1.0f - (maxY - target.y) / sizeY, 0.0f, 1.0f);
            const float damp = std::max(floor + (ceil - floor) * f, minDamp);
            velocity[i] = (velocity[i] + (target - position[i])) * damp;
            position[i] += velocity[i];
            out[i] = Vec3(toLocal * Vec4(position[i], 1.0f));
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PlainJellyLoop)->Arg(24)->Arg(1000)->Arg(100000);

}  // namespace
