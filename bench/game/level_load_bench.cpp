// A level load through the template loader: the previous level's unload,
// the frame its destruction takes, and the instantiation of a 200-object
// level (a 10-object shell and a 13 x 12 board: 46 walls, the player and 70
// operators with labels), then the completion event.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "framework/core/bootstrapper.h"
#include "framework/levels/prefab_level_loader.h"
#include "host/assets/describe.h"
#include "host/assets/template.h"
#include "host/assets/type_registry.h"
#include "host/host.h"
#include "support/bench_level.h"
#include "support/quiet_host.h"

namespace {

namespace fs = std::filesystem;
using Lumfield::Ostrel::Common::LevelManagement::Loaders::PrefabLevelLoader;

// A cube's number, for the board legend.
class BenchNumber final : public host::Component {
public:
    static const host::TypeDescription& Describe() {
        static const host::TypeDescription type =
            host::DescribeType<BenchNumber>("BenchNumber").Field("number", &BenchNumber::number).Build();
        return type;
    }
    std::uint32_t number = 0;
};

void RegisterBenchTypes(host::TypeRegistry& types) { types.Add(BenchNumber::Describe()); }

// The program's layers (the game reads the board) and the bench's own kind.
host::HostOptions Quiet() {
    host::HostOptions options = testing_support::QuietOptions();
    options.registerTypes.push_back(RegisterBenchTypes);
    return options;
}

std::string Cube(const char* name, const char* tag) {
    return std::string(R"({"kind": "Template", "root": {"name": ")") + name + R"(", "tag": ")" + tag +
           R"(", "components": [{"kind": "BoxCollider"}, {"kind": "BenchNumber"}],
           "children": [{"name": "Label", "components": [{"kind": "TextLabel", "text": "0"}]}]}})";
}

fs::path MakeAssets() {
    const fs::path folder = fs::temp_directory_path() / ("numbercubes-level-bench-" + std::to_string(std::random_device()()));
    bench_support::WriteFile(folder / "Board/Wall.json", R"({"kind": "Template", "root": {"name": "Wall", "tag": "Wall",
        "components": [{"kind": "BoxCollider"}]}})");
    bench_support::WriteFile(folder / "Board/Player.json", Cube("Player", "Player"));
    bench_support::WriteFile(folder / "Board/Operator.json", Cube("Operator", "Operator"));
    bench_support::WriteBenchLevel(folder, "BenchNumber.number", "TextLabel");
    bench_support::WriteFile(folder / "Modules/EventBusConfig.json", R"({"kind": "EventBusConfigModule", "LogEmit": false})");
    bench_support::WriteFile(folder / "Modules/LevelServiceLocator.json", R"({"kind": "LevelServiceLocator"})");
    bench_support::WriteFile(folder / "Modules/PrefabLevelDatabase.json",
          R"({"kind": "PrefabLevelDatabase", "levels": [{"prefab": "Levels/Level"}]})");
    bench_support::WriteFile(folder / "Modules/PrefabLevelLoader.json", R"({"kind": "PrefabLevelLoader", "RandomIndexArray": [0]})");
    bench_support::WriteFile(folder / "Modules/ProgressionManager.json", R"({"kind": "ProgressionManager"})");
    bench_support::WriteFile(folder / "Resources/ModuleRegistry.json", R"({"kind": "ModuleRegistry", "modules": [
        "Modules/EventBusConfig", "Modules/LevelServiceLocator", "Modules/PrefabLevelDatabase",
        "Modules/PrefabLevelLoader", "Modules/ProgressionManager"]})");
    return folder;
}

struct Assets {
    fs::path folder = MakeAssets();
    ~Assets() { fs::remove_all(folder); }
};

constexpr float kFrame = 1.0f / 60.0f;

// One iteration: ReloadCurrentLevel (the unload asks for the destruction),
// frames until the load has finished (the destruction at the first frame's
// end, the instantiation in the next frame's routine phase).
void BM_LevelLoad(benchmark::State& state) {
    Assets assets;
    {
        host::Host h(Quiet());
        h.Assets().Mount(assets.folder);
        Lumfield::Ostrel::Common::ModuleManagement::Bootstrapper::Bootstrap();
        PrefabLevelLoader& loader = PrefabLevelLoader::Instance();
        loader.LoadFirstLevel();
        h.RunFrame(kFrame);
        state.counters["objects"] = static_cast<double>(
            loader.LevelDatabase().GetLevelWithIndex(0).Prefab()->ObjectCount());
        std::int64_t frames = 0;
        for (auto _ : state) {
            loader.ReloadCurrentLevel();
            while (loader.IsLoading()) {
                h.RunFrame(kFrame);
                ++frames;
            }
        }
        state.counters["frames/load"] =
            benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    }
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMicrosecond);

// The floor: what a load cannot do without, on the same host and assets:
// destroying the previous instance and instantiating the level's template
// at the origin.
void BM_DestroyAndInstantiateLevel(benchmark::State& state) {
    Assets assets;
    {
        host::Host h(Quiet());
        h.Assets().Mount(assets.folder);
        Lumfield::Ostrel::Common::ModuleManagement::Bootstrapper::Bootstrap();
        const host::Template& level =
            *PrefabLevelLoader::Instance().LevelDatabase().GetLevelWithIndex(0).Prefab().Get();
        host::SceneObject* current = &level.Instantiate();
        h.RunFrame(kFrame);
        for (auto _ : state) {
            h.DestroyImmediate(*current);
            current = &level.Instantiate();
            current->GetTransform().SetLocalPosition(host::Vec3(0.0f));
            current->GetTransform().SetLocalRotation(host::IdentityRotation());
        }
    }
}
BENCHMARK(BM_DestroyAndInstantiateLevel)->Unit(benchmark::kMicrosecond);

// The same two frames with nothing loading, for the frame loop's own share.
void BM_TwoIdleFramesWithALevel(benchmark::State& state) {
    Assets assets;
    {
        host::Host h(Quiet());
        h.Assets().Mount(assets.folder);
        Lumfield::Ostrel::Common::ModuleManagement::Bootstrapper::Bootstrap();
        PrefabLevelLoader::Instance().LoadFirstLevel();
        h.RunFrame(kFrame);
        for (auto _ : state) {
            h.RunFrame(kFrame);
            h.RunFrame(kFrame);
        }
    }
}
BENCHMARK(BM_TwoIdleFramesWithALevel)->Unit(benchmark::kMicrosecond);

}  // namespace
