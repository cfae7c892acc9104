// Instantiating a level template of 200 objects: a shell it includes and a
// board the importer expanded into walls, the player and operators with
// labels; beside it, the floor: the same objects made directly with the host
// API in a construction batch. Both report heap allocations per level.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/allocation_counter.h"
#include "support/bench_level.h"
#include "support/quiet_host.h"
#include "host/assets/describe.h"
#include "host/assets/template.h"
#include "host/assets/type_registry.h"
#include "host/host.h"

namespace {

namespace fs = std::filesystem;

class BenchLabel final : public host::Component {
public:
    // The description is built on the first call and shared afterwards. The field names given here
    // are the keys the template JSON uses, such as "text" in Cube.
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

// Refers to a label on another object, so instantiation has a reference to resolve as well as
// plain values to copy.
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

// These kinds have to be registered before a template naming them is loaded, so Quiet() passes
// this function in the host's options.
void RegisterBenchTypes(host::TypeRegistry& types) {
    types.Add(BenchLabel::Describe());
    types.Add(BenchBox::Describe());
    types.Add(BenchHolder::Describe());
}

// Both arguments are pasted into the JSON unescaped, so they must not contain quotes or
// backslashes. The child's component has the id "label", and the holder's "#label" refers to it.
std::string Cube(const char* name, const char* tag) {
    return std::string(R"({"kind": "Template", "root": {"name": ")") + name + R"(", "tag": ")" + tag +
           R"(", "components": [{"kind": "BenchBox", "size": [1, 1, 1]}, {"kind": "BenchHolder", "label": "#label"}],
           "children": [{"name": "Label", "components": [{"kind": "BenchLabel", "id": "label", "text": "0"}]}]}})";
}

// A folder with a 13 x 12 board: 46 walls, the player and 70 operators
// (each a cube and its label), under a level that includes a 10-object shell.
fs::path MakeAssets() {
    // The random suffix keeps runs that overlap from sharing, and then deleting, the same folder.
    const fs::path folder = fs::temp_directory_path() / ("numbercubes-bench-" + std::to_string(std::random_device()()));
    bench_support::WriteFile(folder / "Board/Wall.json", R"({"kind": "Template", "root": {"name": "Wall", "tag": "Wall",
        "components": [{"kind": "BenchBox", "size": [1, 1, 1]}]}})");
    bench_support::WriteFile(folder / "Board/Player.json", Cube("Player", "Player"));
    bench_support::WriteFile(folder / "Board/Operator.json", Cube("Operator", "Operator"));
    // These strings repeat names from the Describe() functions, so renaming the kind or the field
    // there means changing them here too.
    bench_support::WriteBenchLevel(folder, "BenchHolder.number", "BenchLabel");
    return folder;
}

// Ties the folder's life to a scope. The benchmarks declare it before their host, so the host is
// destroyed first and the files outlast it.
struct Assets {
    fs::path folder = MakeAssets();
    ~Assets() { fs::remove_all(folder); }
};

host::HostOptions Quiet() {
    host::HostOptions options = testing_support::QuietOptions();
    options.registerTypes.push_back(RegisterBenchTypes);
    return options;
}

// Times create() (which returns the root it made), counting its
// allocations; each root is destroyed outside the timing.
template <class Create>
void TimeCreations(benchmark::State& state, host::Host& h, Create create) {
    // Summed over the create() calls alone, so allocations made while destroying a root don't
    // count. Three iterations of 500 each give 1500 / 3 = 500.
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = bench_support::AllocationCount();
        host::SceneObject& root = create();
        allocations += bench_support::AllocationCount() - before;
        benchmark::DoNotOptimize(&root);
        state.PauseTiming();
        // Removing the root each time keeps the scene the same size, so later iterations don't run
        // in a fuller host than earlier ones.
        h.DestroyImmediate(root);
        state.ResumeTiming();
    }
    state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_InstantiateLevelTemplate(benchmark::State& state) {
    Assets assets;
    host::Host h(Quiet());
    h.Assets().Mount(assets.folder);
    // Loaded once before the loop, so parsing stays out of the timing. The reference is to an
    // asset held by the host, so it is used only while h lives.
    const auto& level = h.Assets().LoadAsset<host::Template>("Levels/Level");
    state.counters["objects"] = static_cast<double>(level.ObjectCount());
    // The return type is spelled out because a lambda would otherwise deduce a value and try to
    // copy the scene object.
    TimeCreations(state, h, [&]() -> host::SceneObject& { return level.Instantiate(); });
}
BENCHMARK(BM_InstantiateLevelTemplate)->Unit(benchmark::kMicrosecond);

// The level as plain data, read once from an instance: what a programmer
// creating the same objects by hand would write out.
struct PlainObject {
    // Index of the parent in the same list, or -1 for the root. Parents come before their
    // children.
    int parent = -1;
    std::string name;
    std::string tag;
    int layer = 0;
    bool active = true;
    host::Vec3 position{0.0f};
    host::Quat rotation = host::IdentityRotation();
    host::Vec3 scale{1.0f};
    bool hasBox = false;
    host::Vec3 boxSize{1.0f};
    bool boxTrigger = false;
    bool hasHolder = false;
    std::uint32_t number = 0;
    int holderLabel = -1;  // the object whose label the holder names
    bool hasLabel = false;
    std::string text;
    host::Vec4 colour{1.0f};
};

// Walks the tree depth first, adding one entry per object to all three vectors so that an index
// means the same object in each. A root with children A and B, where A has a child C, gives root
// 0, A 1, C 2, B 3 with parents -1, 0, 1, 0.
void Flatten(const host::SceneObject& object, int parent, std::vector<PlainObject>& out,
             std::vector<const BenchLabel*>& labels, std::vector<const BenchLabel*>& holderTargets) {
    PlainObject plain;
    plain.parent = parent;
    plain.name = object.Name();
    plain.tag = object.Tag();
    plain.layer = object.Layer();
    plain.active = object.ActiveSelf();
    plain.position = object.GetTransform().LocalPosition();
    plain.rotation = object.GetTransform().LocalRotation();
    plain.scale = object.GetTransform().LocalScale();
    if (const auto* box = object.GetComponent<BenchBox>()) {
        plain.hasBox = true;
        plain.boxSize = box->size;
        plain.boxTrigger = box->trigger;
    }
    const BenchHolder* holder = object.GetComponent<BenchHolder>();
    if (holder) {
        plain.hasHolder = true;
        plain.number = holder->number;
    }
    const BenchLabel* label = object.GetComponent<BenchLabel>();
    if (label) {
        plain.hasLabel = true;
        plain.text = label->text;
        plain.colour = label->colour;
    }
    // Taken before the push, so it is this object's own position. Children receive the index, not
    // a reference, because their pushes may reallocate the vector.
    const int index = static_cast<int>(out.size());
    out.push_back(std::move(plain));
    // Null is pushed for an object without a label, which keeps the positions aligned.
    labels.push_back(label);
    holderTargets.push_back(holder ? holder->label.Get() : nullptr);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) Flatten(object.ChildAt(i), index, out, labels, holderTargets);
}

// Turns label pointers into indices, which stay meaningful once the sample instance is gone. If a
// cube at 5 holds the label of its child at 6, holderTargets[5] equals labels[6] and
// objects[5].holderLabel becomes 6.
std::vector<PlainObject> PlainLevel(host::Host& h, const host::Template& level) {
    host::SceneObject& root = level.Instantiate();
    std::vector<PlainObject> objects;
    std::vector<const BenchLabel*> labels;
    std::vector<const BenchLabel*> holderTargets;
    Flatten(root, -1, objects, labels, holderTargets);
    // The null test on the target matters: without it, an object with no holder would match the
    // null entries in labels. The nested search is quadratic but runs only during setup.
    for (std::size_t o = 0; o < objects.size(); ++o)
        for (std::size_t i = 0; holderTargets[o] && i < labels.size(); ++i)
            if (labels[i] == holderTargets[o]) objects[o].holderLabel = static_cast<int>(i);
    // Comes after the matching, since both pointer lists point into this instance.
    h.DestroyImmediate(root);
    return objects;
}

// Builds the plan in two passes, objects first and label references second. The plan must not be
// empty, because the first object is returned as the root.
host::SceneObject& CreateDirectly(host::Host& h, const std::vector<PlainObject>& plan,
                                  std::vector<host::SceneObject*>& objects, std::vector<BenchLabel*>& labels) {
    // Stays open until the function returns, so it covers both passes.
    host::Host::ConstructionBatch batch(h);
    objects.assign(plan.size(), nullptr);
    labels.assign(plan.size(), nullptr);
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const PlainObject& source = plan[i];
        // The parent pointer is already filled in, because Flatten lists a parent before its
        // children.
        host::SceneObject& object =
            h.CreateObject(source.name, source.parent < 0 ? nullptr : objects[static_cast<std::size_t>(source.parent)]);
        objects[i] = &object;
        object.SetTag(source.tag);
        object.SetLayer(source.layer);
        host::Transform& transform = object.GetTransform();
        transform.SetLocalPosition(source.position);
        transform.SetLocalRotation(source.rotation);
        transform.SetLocalScale(source.scale);
        if (!source.active) object.SetActive(false);
        if (source.hasBox) {
            BenchBox& box = object.AddComponent<BenchBox>();
            box.size = source.boxSize;
            box.trigger = source.boxTrigger;
        }
        if (source.hasHolder) object.AddComponent<BenchHolder>().number = source.number;
        if (source.hasLabel) {
            BenchLabel& label = object.AddComponent<BenchLabel>();
            label.text = source.text;
            label.colour = source.colour;
            labels[i] = &label;
        }
    }
    // Needs its own pass because a holder can come before its label: the cube at 5 is made before
    // the label at 6 exists. A holderLabel of -1 leaves the reference as it was constructed.
    for (std::size_t i = 0; i < plan.size(); ++i)
        if (plan[i].holderLabel >= 0)
            objects[i]->GetComponent<BenchHolder>()->label =
                host::Ref<BenchLabel>(labels[static_cast<std::size_t>(plan[i].holderLabel)]);
    return *objects.front();
}

// The floor: the same 200 objects, components and field values, made with
// CreateObject and AddComponent in one construction batch.
void BM_CreateLevelDirectly(benchmark::State& state) {
    Assets assets;
    host::Host h(Quiet());
    h.Assets().Mount(assets.folder);
    // The sample instance is made and destroyed here, before timing starts. The plan owns copies
    // of the strings and values, so it doesn't depend on that instance.
    const std::vector<PlainObject> plan = PlainLevel(h, h.Assets().LoadAsset<host::Template>("Levels/Level"));
    state.counters["objects"] = static_cast<double>(plan.size());
    TimeCreations(state, h, [&]() -> host::SceneObject& {
        // Its own bookkeeping, as Instantiate keeps its own.
        std::vector<host::SceneObject*> objects;
        // Declared inside the lambda, so both vectors are allocated anew on each call and are part
        // of the reported count.
        std::vector<BenchLabel*> labels;
        return CreateDirectly(h, plan, objects, labels);
    });
}
BENCHMARK(BM_CreateLevelDirectly)->Unit(benchmark::kMicrosecond);

// Destruction is inside the timing here, so the gap to BM_InstantiateLevelTemplate gives a rough
// cost of tearing the level down.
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
        // A new host per iteration starts with no level loaded, so each pass reads the files
        // again. Building and mounting it are kept off the clock.
        auto h = std::make_unique<host::Host>(Quiet());
        h->Assets().Mount(assets.folder);
        state.ResumeTiming();
        benchmark::DoNotOptimize(&h->Assets().LoadAsset("Levels/Level"));
        state.PauseTiming();
        // Destroyed by hand while the clock is paused. Left to the end of the scope, the teardown
        // would fall after ResumeTiming and be measured.
        h.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadLevelTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
