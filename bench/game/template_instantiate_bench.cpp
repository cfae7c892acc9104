// Instantiating a level template of 200 objects: a shell it includes and a
// board the importer expanded into walls, the player and operators with
// labels; beside it, the peer: the same objects, names, tags, places and
// field values made directly with the host API in one construction batch.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <fmt/format.h>

#include "support/allocation_counter.h"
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

// The board: 13 x 12 cells, top row first; "#" walls around, the player
// ("P5") and 70 operators ("+3", "x2", "/2").
constexpr int kRows = 12;
constexpr int kColumns = 13;
std::string BoardCell(int r, int c, int& operators) {
    const char* symbols[] = {"+3", "x2", "/2"};
    if (r == 0 || r == kRows - 1 || c == 0 || c == kColumns - 1) return "#";
    if (r == 1 && c == 1) return "P5";
    if (operators < 70 && (r * kColumns + c) % 3 != 0) return symbols[operators++ % 3];
    return ".";
}

// A folder with that board (46 walls, the player and 70 operators, each a
// cube and its label), under a level that includes a 10-object shell.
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
    for (int r = 0; r < kRows; ++r) {
        std::string row;
        for (int c = 0; c < kColumns; ++c) row += (c ? " " : "") + BoardCell(r, c, operators);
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

// Times `make` (which returns the root it made) and counts its
// allocations; the destruction between runs is left out.
template <class Make>
void MeasureCreation(benchmark::State& state, host::Host& h, Make&& make) {
    h.DestroyImmediate(make());  // warm: the asset's first use, the scene's lists
    std::size_t allocations = 0;
    std::size_t objects = 0;
    for (auto _ : state) {
        const std::size_t before = bench_support::AllocationCount();
        host::SceneObject& root = make();
        allocations += bench_support::AllocationCount() - before;
        benchmark::DoNotOptimize(&root);
        state.PauseTiming();
        objects = 0;
        for (const host::SceneObject* o : {&root}) {
            std::vector<const host::SceneObject*> open{o};
            while (!open.empty()) {
                const host::SceneObject* next = open.back();
                open.pop_back();
                ++objects;
                for (std::size_t i = 0; i < next->ChildCount(); ++i) open.push_back(&next->ChildAt(i));
            }
        }
        h.DestroyImmediate(root);
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_InstantiateLevelTemplate(benchmark::State& state) {
    Assets assets;
    host::Host h(Quiet());
    h.Assets().Mount(assets.folder);
    const auto& level = h.Assets().LoadAsset<host::Template>("Levels/Level");
    MeasureCreation(state, h, [&]() -> host::SceneObject& { return level.Instantiate(); });
}
BENCHMARK(BM_InstantiateLevelTemplate)->Unit(benchmark::kMicrosecond);

// The peer: the level's objects made in code, as the template describes them.
host::SceneObject& MakeLevelDirectly(host::Host& h) {
    host::Host::ConstructionBatch batch(h);
    host::SceneObject& level = h.CreateObject("Level");
    host::SceneObject& shell = h.CreateObject("Shell", &level);
    for (int i = 0; i < 9; ++i)
        h.CreateObject("Part" + std::to_string(i), &shell).AddComponent<BenchLabel>().text = "part";
    host::SceneObject& board = h.CreateObject("Board", &level);
    int operators = 0;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const std::string cell = BoardCell(r, c, operators);
            if (cell == ".") continue;
            const bool wall = cell == "#";
            const bool player = cell[0] == 'P';
            const char* name = wall ? "Wall" : player ? "Player" : "Operator";
            const int x = c;
            const int y = kRows - 1 - r;
            host::SceneObject& cube = h.CreateObject(fmt::format("{} ({},{})", name, x, y), &board);
            cube.GetTransform().SetLocalPosition(host::Vec3(static_cast<float>(x), static_cast<float>(y), 0.0f));
            const char* tags[] = {"Adder", "Multiplier", "Divider"};
            cube.SetTag(wall ? "Wall" : player ? "Player" : tags[cell[0] == '+' ? 0 : cell[0] == 'x' ? 1 : 2]);
            cube.AddComponent<BenchBox>().size = host::Vec3(1.0f);
            if (wall) continue;
            auto& holder = cube.AddComponent<BenchHolder>();
            auto& label = h.CreateObject("Label", &cube).AddComponent<BenchLabel>();
            label.text = "0";
            holder.number = static_cast<std::uint32_t>(std::stoul(cell.substr(1)));
            holder.label = &label;
        }
    return level;
}

void BM_DirectCreationInBatch(benchmark::State& state) {
    host::Host h(Quiet());
    MeasureCreation(state, h, [&]() -> host::SceneObject& { return MakeLevelDirectly(h); });
}
BENCHMARK(BM_DirectCreationInBatch)->Unit(benchmark::kMicrosecond);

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
