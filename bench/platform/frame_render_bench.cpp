// One frame of a board of cubes with labels, drawn by the OpenGL renderer
// into a 540 x 960 window (SDL's offscreen driver unless a display is given;
// Mesa's llvmpipe software renderer on our machines). glFinish inside the
// timing makes it the cost of the whole frame, not just of issuing it.
#include <benchmark/benchmark.h>

#include <optional>

#include <epoxy/gl.h>

#include "platform/gl/scene_renderer.h"
#include "render_bench_scene.h"

namespace {

void BM_DrawFrame(benchmark::State& state) {
    std::optional<render_bench::BoardScene> scene;
    std::optional<platform::gl::SceneRenderer> renderer;
    try {
        scene.emplace(static_cast<int>(state.range(0)));
        renderer.emplace(platform::gl::GlslDialect::Desktop330, NC_DEFAULT_FONT);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    renderer->Render(scene->Host());  // every mesh uploaded
    glFinish();
    const double cpuBefore = render_bench::ProcessCpuSeconds();
    for (auto _ : state) {
        renderer->Render(scene->Host());
        glFinish();
    }
    // Milliseconds a frame, the driver's threads included.
    state.counters["process cpu ms"] = benchmark::Counter((render_bench::ProcessCpuSeconds() - cpuBefore) * 1e3,
                                                          benchmark::Counter::kAvgIterations);
    const platform::gl::RenderStats& stats = renderer->LastFrameStats();
    state.counters["cubes"] = stats.meshesDrawn;
    state.counters["draw calls"] = stats.drawCalls;
    state.counters["label quads"] = static_cast<double>(stats.worldLabelQuads);
    // A still board: none of them is read.
    state.counters["renderers read"] = static_cast<double>(stats.renderersRead);
    state.counters["labels read"] = static_cast<double>(stats.labelsRead);
    state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}
BENCHMARK(BM_DrawFrame)->Arg(200)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
