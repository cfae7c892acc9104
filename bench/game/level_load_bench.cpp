// A level load through the template loader: the previous level's unload,
// the frame its destruction takes, and the instantiation of a 200-object
// level (a 10-object shell and a 13 x 12 board: 46 walls, the player and 70
// operators with labels), then the completion event.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "framework/core/bootstrapper.h"
#include "framework/core/static_state.h"
#include "framework/levels/prefab_level_loader.h"
#include "host/assets/describe.h"
#include "host/assets/type_registry.h"
#include "host/host.h"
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

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

std::string Cube(const char* name, const char* tag) {
    return std::string(R"({"kind": "Template", "root": {"name": ")") + name + R"(", "tag": ")" + tag +
           R"(", "components": [{"kind": "BoxCollider"}, {"kind": "BenchNumber"}],
           "children": [{"name": "Label", "components": [{"kind": "TextLabel", "text": "0"}]}]}})";
}

fs::path MakeAssets() {
    const fs::path folder = fs::temp_directory_path() / ("numbercubes-level-bench-" + std::to_string(std::random_device()()));
    Write(folder / "Board/Wall.json", R"({"kind": "Template", "root": {"name": "Wall", "tag": "Wall",
        "components": [{"kind": "BoxCollider"}]}})");
    Write(folder / "Board/Player.json", Cube("Player", "Player"));
    Write(folder / "Board/Operator.json", Cube("Operator", "Operator"));
    Write(folder / "Board/Legend.json", R"({"kind": "BoardLegend", "wall": {"template": "Board/Wall"},
        "player": {"template": "Board/Player", "number": "BenchNumber.number"},
        "adder": {"template": "Board/Operator", "number": "BenchNumber.number", "tag": "Adder"},
        "multiplier": {"template": "Board/Operator", "number": "BenchNumber.number", "tag": "Multiplier"},
        "divider": {"template": "Board/Operator", "number": "BenchNumber.number", "tag": "Divider"}})");
    std::string shellChildren;
    for (int i = 0; i < 9; ++i)
        shellChildren += std::string(i ? ", " : "") + R"({"name": "Part)" + std::to_string(i) +
                         R"(", "components": [{"kind": "TextLabel", "text": "part"}]})";
    Write(folder / "Templates/Shell.json",
          R"({"kind": "Template", "root": {"name": "Shell", "children": [)" + shellChildren + "]}}");
    std::string rows;
    int operators = 0;
    const char* symbols[] = {"+3", "x2", "/2"};
    for (int r = 0; r < 12; ++r) {
        std::string row;
        for (int c = 0; c < 13; ++c) {
            std::string cell = ".";
            if (r == 0 || r == 11 || c == 0 || c == 12) cell = "#";
            else if (r == 1 && c == 1) cell = "P5";
            else if (operators < 70 && (r * 13 + c) % 3 != 0) cell = symbols[operators++ % 3];
            row += (c ? " " : "") + cell;
        }
        rows += std::string(r ? ", " : "") + "\"" + row + "\"";
    }
    Write(folder / "Levels/Level.json", R"({"kind": "Template", "root": {"name": "Level", "children": [
        {"include": "Templates/Shell"}, {"name": "Board", "board": {"legend": "Board/Legend", "rows": [)" +
                                            rows + "]}}]}}");
    Write(folder / "Modules/EventBusConfig.json", R"({"kind": "EventBusConfigModule", "LogEmit": false})");
    Write(folder / "Modules/LevelServiceLocator.json", R"({"kind": "LevelServiceLocator"})");
    Write(folder / "Modules/PrefabLevelDatabase.json",
          R"({"kind": "PrefabLevelDatabase", "levels": [{"prefab": "Levels/Level"}]})");
    Write(folder / "Modules/PrefabLevelLoader.json", R"({"kind": "PrefabLevelLoader", "RandomIndexArray": [0]})");
    Write(folder / "Modules/ProgressionManager.json", R"({"kind": "ProgressionManager"})");
    Write(folder / "Resources/ModuleRegistry.json", R"({"kind": "ModuleRegistry", "modules": [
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
    Lumfield::Ostrel::Common::Core::ResetAllStaticState();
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
    Lumfield::Ostrel::Common::Core::ResetAllStaticState();
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMicrosecond);

// The same two frames with nothing loading, for the frame loop's own share.
void BM_TwoIdleFramesWithALevel(benchmark::State& state) {
    Assets assets;
    Lumfield::Ostrel::Common::Core::ResetAllStaticState();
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
    Lumfield::Ostrel::Common::Core::ResetAllStaticState();
}
BENCHMARK(BM_TwoIdleFramesWithALevel)->Unit(benchmark::kMicrosecond);

}  // namespace
