// Instantiating a level template of 200 objects: a shell it includes and a
// board the importer expanded into walls, the player and operators with
// labels.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "support/quiet_host.h"
#include "host/assets/describe.h"
#include "host/assets/template.h"
#include "host/assets/type_registry.h"
#include "host/host.h"

namespace {

namespace fs = std::filesystem;

class BenchLabel final : public host::Component {
public:
    static const host::TypeDescription& Describe() {
        static const host::TypeDescription type =
            host::DescribeType<BenchLabel>("BenchLabel").Field("text", &BenchLabel::text).Field("colour", &BenchLabel::colour).Build();
        return type;
    }
    std::string text;
    host::Vec4 colour{1.0f};
};

class BenchBox final : public host::Component {
public:
    static const host::TypeDescription& Describe() {
        static const host::TypeDescription type = host::DescribeType<BenchBox>("BenchBox")
                                                      .Field("size", &BenchBox::size)
                                                      .Field("trigger", &BenchBox::trigger)
                                                      .Build();
        return type;
    }
    host::Vec3 size{1.0f};
    bool trigger = false;
};

class BenchHolder final : public host::Component {
public:
    static const host::TypeDescription& Describe() {
        static const host::TypeDescription type = host::DescribeType<BenchHolder>("BenchHolder")
                                                      .Field("number", &BenchHolder::number)
                                                      .Field("label", &BenchHolder::label)
                                                      .Build();
        return type;
    }
    std::uint32_t number = 0;
    host::Ref<BenchLabel> label;
};

void RegisterBenchTypes(host::TypeRegistry& types) {
    types.Add(BenchLabel::Describe());
    types.Add(BenchBox::Describe());
    types.Add(BenchHolder::Describe());
}

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

std::string Cube(const char* name, const char* tag) {
    return std::string(R"({"kind": "Template", "root": {"name": ")") + name + R"(", "tag": ")" + tag +
           R"(", "components": [{"kind": "BenchBox", "size": [1, 1, 1]}, {"kind": "BenchHolder", "label": "#label"}],
           "children": [{"name": "Label", "components": [{"kind": "BenchLabel", "id": "label", "text": "0"}]}]}})";
}

// A folder with a 13 x 12 board: 46 walls, the player and 70 operators
// (each a cube and its label), under a level that includes a 10-object shell.
fs::path MakeAssets() {
    const fs::path folder = fs::temp_directory_path() / ("numbercubes-bench-" + std::to_string(std::random_device()()));
    Write(folder / "Board/Wall.json", R"({"kind": "Template", "root": {"name": "Wall", "tag": "Wall",
        "components": [{"kind": "BenchBox", "size": [1, 1, 1]}]}})");
    Write(folder / "Board/Player.json", Cube("Player", "Player"));
    Write(folder / "Board/Operator.json", Cube("Operator", "Operator"));
    Write(folder / "Board/Legend.json", R"({"kind": "BoardLegend", "wall": {"template": "Board/Wall"},
        "player": {"template": "Board/Player", "number": "BenchHolder.number"},
        "adder": {"template": "Board/Operator", "number": "BenchHolder.number", "tag": "Adder"},
        "multiplier": {"template": "Board/Operator", "number": "BenchHolder.number", "tag": "Multiplier"},
        "divider": {"template": "Board/Operator", "number": "BenchHolder.number", "tag": "Divider"}})");
    std::string shellChildren;
    for (int i = 0; i < 9; ++i)
        shellChildren += std::string(i ? ", " : "") + R"({"name": "Part)" + std::to_string(i) +
                         R"(", "components": [{"kind": "BenchLabel", "text": "part"}]})";
    Write(folder / "Templates/Shell.json", R"({"kind": "Template", "root": {"name": "Shell", "children": [)" +
                                               shellChildren + "]}}");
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
        {"include": "Templates/Shell"}, {"name": "Board", "board": {"legend": "Board/Legend", "rows": [)" + rows + "]}}]}}");
    return folder;
}

struct Assets {
    fs::path folder = MakeAssets();
    ~Assets() { fs::remove_all(folder); }
};

host::HostOptions Quiet() {
    host::HostOptions options = testing_support::QuietOptions();
    options.registerTypes.push_back(RegisterBenchTypes);
    return options;
}

void BM_InstantiateLevelTemplate(benchmark::State& state) {
    Assets assets;
    host::Host h(Quiet());
    h.Assets().Mount(assets.folder);
    const auto& level = h.Assets().LoadAsset<host::Template>("Levels/Level");
    state.counters["objects"] = static_cast<double>(level.ObjectCount());
    for (auto _ : state) {
        host::SceneObject& root = level.Instantiate();
        benchmark::DoNotOptimize(&root);
        state.PauseTiming();
        h.DestroyImmediate(root);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateLevelTemplate)->Unit(benchmark::kMicrosecond);

void BM_InstantiateAndDestroyLevelTemplate(benchmark::State& state) {
    Assets assets;
    host::Host h(Quiet());
    h.Assets().Mount(assets.folder);
    const auto& level = h.Assets().LoadAsset<host::Template>("Levels/Level");
    for (auto _ : state) h.DestroyImmediate(level.Instantiate());
}
BENCHMARK(BM_InstantiateAndDestroyLevelTemplate)->Unit(benchmark::kMicrosecond);

// Reading the level file, its includes and legend, and checking every field.
void BM_LoadLevelTemplate(benchmark::State& state) {
    Assets assets;
    for (auto _ : state) {
        state.PauseTiming();
        auto h = std::make_unique<host::Host>(Quiet());
        h->Assets().Mount(assets.folder);
        state.ResumeTiming();
        benchmark::DoNotOptimize(&h->Assets().LoadAsset("Levels/Level"));
        state.PauseTiming();
        h.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadLevelTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
